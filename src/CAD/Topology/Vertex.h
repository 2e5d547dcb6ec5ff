#pragma once
// A point of the B-rep where edges end. It keeps the edges that end on it
// (an edge closed on it is listed twice, once per end), most recent first.

#include "CAD/Topology/Shape.h"
#include "Core/Entities/ReferenceList.h"
#include "Geom/Point3.h"

#include <list>
#include <vector>

namespace Ormel::CAD {

class Edge;

class Vertex : public Shape {
public:
    // What the edges ending here make of the vertex (3 is not used).
    enum Kind : int { Regular = 0, Boundary = 1, NonManifold = 2, SingularBoundary = 4 };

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
    // From the number of domains each edge entry bounds (none, one, two,
    // more); a vertex without edges is NonManifold.
    int getTopologicalKind() const;
    // Moves the edges of `source` onto this vertex. A free vertex of a model
    // only leaves its model. With destroyDegenerated, edges that become
    // degenerated (both ends here, not a closed curve) are destroyed and
    // listed. True when this vertex itself lost every edge and was
    // destroyed.
    bool merge(Vertex* source, bool release, bool destroyDegenerated, std::list<Edge*>* destroyedEdges);

private:
    Geom::Point3 position_;
    Core::LinkedList<Edge*>* edges_ = nullptr;
};

} // namespace Ormel::CAD
