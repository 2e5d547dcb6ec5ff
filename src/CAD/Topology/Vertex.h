#pragma once
// A point of the B-rep where edges end. It keeps the edges that end on it
// (an edge closed on it is listed twice, once per end), most recent first.

#include "CAD/Topology/Shape.h"
#include "Core/Entities/ReferenceList.h"
#include "Geom/Point3.h"

#include <vector>

namespace Ormel::CAD {

class Edge;

class Vertex : public Shape {
public:
    explicit Vertex(Unregistered unregistered);
    explicit Vertex(const Geom::Point3& position);
    ~Vertex() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    // The shape part, the position, then the edge list (head first).
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    void applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) override;
    Geom::AABB computeAABB() const override;
    std::vector<CADEntity*> getReferencers() const override;
    void removeReferencer(CADEntity* referencer) override;
    std::string checkLoaded() const override;
    int getDimension() const override { return 0; }
    std::vector<Shape*> getUpperShapes() const override;

    const Geom::Point3& getPosition() const { return position_; }
    void addEdge(Edge* edge);
    std::vector<Edge*> getEdges() const;

private:
    Geom::Point3 position_;
    Core::LinkedList<Edge*>* edges_ = nullptr;
};

} // namespace Ormel::CAD
