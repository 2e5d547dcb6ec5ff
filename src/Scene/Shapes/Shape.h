#pragma once
// A shape is the entity through which an owner (a part, later annotations and
// joints) holds one piece of geometry: a TessellatedShape holds a polygonal
// mesh (static or editable), a BRepShape a CAD model. Owners implement
// ShapeReferencer; a shape tells its owner of its geometry changes.

#include "Core/Events/Receiver.h"
#include "Geom/AABB.h"
#include "Geom/GeomEntity.h"
#include "Polygonal/Mesh/Mesh.h"
#include "Polygonal/Mesh/MeshProperty.h"
#include "Scene/Module/TypeCodes.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Ormel::Scene {

class Shape;

class ShapeReferencer {
public:
    ShapeReferencer() = default;
    ShapeReferencer(const ShapeReferencer&) = delete;
    ShapeReferencer& operator=(const ShapeReferencer&) = delete;
    virtual ~ShapeReferencer() = default;

    virtual void registerShape(Shape* shape) {}
    virtual void unregisterShape(Shape* shape) {}
    virtual bool isActiveShape(Shape* shape) const { return false; }
    virtual Core::Entity* getReferencerEntity() = 0;
    virtual void shapeChanged(Shape* shape) {}
};

class Shape : public Geom::GeomEntity {
public:
    static constexpr std::int32_t typeCode = TypeCode::Shape;

    explicit Shape(Unregistered unregistered) : Geom::GeomEntity(unregistered) {}
    explicit Shape(ShapeReferencer* referencer) : referencer_(referencer) {}
    ~Shape() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || GeomEntity::isKindOf(code); }
    bool isTypeName(const std::string& name) const override {
        return name == "Shape" || name == "GeomEntity" || name == "Entity";
    }
    std::string getTypeName() const override { return "Shape"; }
    // The owner's entity as a reference.
    void write(Core::Serializer& serializer) const override;
    // The owner is set once the whole stream is read; the owner's own reader
    // restores its shape links.
    void read(Core::Serializer& serializer) override;
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;
    Geom::AABB computeAABB() const override { return {}; }

    virtual void collectMaterials(std::set<Mtl::Material*>& materials) const {}
    // 0 for a tessellated shape, 1 for a B-rep shape.
    virtual std::int32_t getShapeKind() const { return 0; }
    virtual void setMaterial(Mtl::Material* material) {}
    // Drops the box and tells the owner.
    virtual void geometryChanged();

    ShapeReferencer* getReferencer() const { return referencer_; }
    void setReferencer(ShapeReferencer* referencer) { referencer_ = referencer; }

protected:
    // Once a load has read every entity: the owner named in the stream
    // becomes the referencer. An owner that is neither a part, an
    // annotation nor a joint component: "Not yet implemented".
    void restoreReadOwner();

private:
    ShapeReferencer* referencer_ = nullptr;
    // The owner's id read from a stream, until the load ends.
    std::uint32_t ownerId_ = 0;
};

class BRepShape;

class TessellatedShape : public Shape {
public:
    static constexpr std::int32_t typeCode = TypeCode::TessellatedShape;

    explicit TessellatedShape(Unregistered unregistered);
    // Sets the mesh (notified), then registers with the referencer.
    TessellatedShape(ShapeReferencer* referencer, Polygonal::Mesh* mesh);
    ~TessellatedShape() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || Shape::isKindOf(code); }
    bool isTypeName(const std::string& name) const override {
        return name == "TessellatedShape" || Shape::isTypeName(name);
    }
    std::string getTypeName() const override { return "TessellatedShape"; }
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    // With `detach`: leaves the owner and destroys the mesh. Otherwise the
    // mesh is only forgotten.
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void propertyWillChange(const std::string& name) override;
    void propertyChanged(const std::string& name) override;
    Geom::AABB computeAABB() const override;
    void applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) override;

    void collectMaterials(std::set<Mtl::Material*>& materials) const override;
    void setMaterial(Mtl::Material* material) override;

    Polygonal::Mesh* getMesh() const { return mesh_; }
    // Not owned before: the shape owns the mesh it is given; the previous
    // mesh is not destroyed.
    void setMesh(Polygonal::Mesh* mesh);
    // Moves the meshes of `others` into this shape's mesh (compact result),
    // then destroys the other shapes.
    void merge(const std::vector<TessellatedShape*>& others);

    ORMEL_PROPERTY(Mesh, Ormel::Polygonal::Mesh::Property, false, "", "0");

private:
    // Follows the mesh: a change becomes a geometry change of the shape, the
    // mesh's destruction clears the shape's mesh.
    class MeshObserver : public Core::SynchronousReceiver {
    public:
        explicit MeshObserver(TessellatedShape& shape) : shape_(shape) {}
        void handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage* message) override;
        void detached(Core::Emitter* emitter) override;

    private:
        TessellatedShape& shape_;
    };

    friend class ShapeOwnerCallback;

    Polygonal::Mesh* mesh_ = nullptr;
    MeshObserver observer_{*this};
    // The mesh reference read from a stream, set once the load ends.
    std::unique_ptr<Polygonal::Mesh*> meshRead_;
};

// The shape when it passes the kind test; null otherwise and for null.
BRepShape* asBRepShape(Shape* shape);
TessellatedShape* asTessellatedShape(Shape* shape);

} // namespace Ormel::Scene
