#pragma once
// One boundary representation: the shapes not used by another shape of it
// (free vertices, free edges, free domains, bodies), each set in entity-id
// order, with the model's own CAD precision. It tells its observers of its
// changes (kind 0, at most once per change group) and of its destruction
// (kind 1).

#include "CAD/Entities/CADEntity.h"
#include "Core/Events/Emitter.h"
#include "Material/MaterialOwner.h"

#include <memory>
#include <set>
#include <vector>

namespace Ormel::Mtl {
class Material;
} // namespace Ormel::Mtl

namespace Ormel::CAD {

class Body;
class Domain;
class Edge;
class Face;
class Shape;
class Vertex;

class Model : public CADEntity, public Core::Emitter, public Mtl::IMaterialOwnerContainer {
public:
    class Notification : public Core::Emitter::IMessage {
    public:
        enum Kind : std::int32_t { Changed = 0, Destroyed = 1 };
        explicit Notification(Kind kind) : kind(kind) {}
        const Kind kind;
    };

    template <class T> using ShapeSet = std::set<T*, Core::EntityIdLess>;

    explicit Model(Unregistered unregistered);
    explicit Model(double precision);
    ~Model() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    // The entity part, the four sets (vertices, edges, domains, bodies),
    // then the precision.
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    void markModified() override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    void applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) override;
    std::vector<CADEntity*> getReferencedEntities() const override;
    std::string checkLoaded() const override;
    void collectMaterialOwners(std::vector<Mtl::IMaterialOwner*>& owners) override;

    double getPrecision() const { return precision_; }

    // "Invalid shape dimension" for a dimension outside 0-3.
    void addShape(Shape* shape);
    void addBody(Body* body);
    void addDomain(Domain* domain);
    void addEdge(Edge* edge);
    // "Invalid shape dimension %d" for a dimension outside 0-3.
    void removeShape(Shape* shape);
    void removeBody(Body* body);
    void removeDomain(Domain* domain);
    void removeEdge(Edge* edge);
    void removeVertex(Vertex* vertex);
    bool isEmpty() const;

    ShapeSet<Vertex> getVertices() const;
    ShapeSet<Edge> getEdges() const;
    ShapeSet<Domain> getDomains() const;
    ShapeSet<Body> getBodies() const;
    // Bodies, then domains, then edges, then vertices.
    void getAllShapes(std::vector<Shape*>& out) const;
    void getAllFaces(std::vector<Face*>& out, bool withBodies, std::vector<char>* orientations) const;
    std::vector<Edge*> getFaceEdges() const;
    std::vector<Edge*> getAllEdges() const;
    std::vector<std::vector<std::pair<Edge*, bool>>> getBoundaryEdgeChains() const;
    void setMaterial(Mtl::Material* material);
    void getMaterials(std::set<Mtl::Material*, Core::EntityIdLess>& out) const;
    void markShapes(bool bodies, bool domains, bool edges, bool vertices);
    void unmarkShapes(bool bodies, bool domains, bool edges, bool vertices);

    void beginChanges();
    void endChanges();

    // A new model with UnitLength as precision over topological copies.
    Model* copy() const;
    // Moves every shape of `other` into this model.
    void merge(Model* other);
    // Destroys every shape, bodies first.
    void clear();

private:
    class SetsCallback;

    void setShapeModel(Shape* shape, Model* model);
    void emit(Notification::Kind kind);
    void changeMarks(bool mark, bool bodies, bool domains, bool edges, bool vertices);

    ShapeSet<Vertex> vertices_;
    ShapeSet<Edge> edges_;
    ShapeSet<Domain> domains_;
    ShapeSet<Body> bodies_;
    mutable Core::Mutex lock_;
    double precision_ = 0.02;
    std::int32_t changeDepth_ = 0;
    bool changePending_ = false;
    std::string loadFault_;
};

// Opens a change group on a model for its lifetime.
class ModelChangeGroup {
public:
    explicit ModelChangeGroup(Model* model) : model_(model) { model_->beginChanges(); }
    ModelChangeGroup(const ModelChangeGroup&) = delete;
    ModelChangeGroup& operator=(const ModelChangeGroup&) = delete;
    ~ModelChangeGroup() { model_->endChanges(); }

private:
    Model* model_;
};

} // namespace Ormel::CAD
