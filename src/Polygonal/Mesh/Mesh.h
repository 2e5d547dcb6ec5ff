#pragma once
// The abstract mesh: what the compact StaticMesh and the editable
// Tessellation answer alike. A mesh is a geometric entity with a cached box,
// an emitter of Mesh::Notification messages (observers learn of changes and
// of destruction through them) and a container of material owners.
//
// Change lock: each form counts nested lockChanges/unlockChanges. A change
// outside a lock drops the cached box and notifies at once; under a lock it
// is only recorded and the unlock does the deferred work (each form's own
// rule). MeshChangeGuard holds one level for a scope.

#include "Core/Events/Emitter.h"
#include "Core/Memory/Allocator.h"
#include "Geom/GeomEntity.h"
#include "Geom/Matrix4.h"
#include "Material/MaterialOwner.h"
#include "Polygonal/Module/TypeCodes.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Ormel::Mtl {
class Material;
}

namespace Ormel::Polygonal {

class Mesh : public Geom::GeomEntity, public Core::Emitter, public Mtl::IMaterialOwnerContainer {
public:
    static constexpr std::int32_t typeCode = TypeCode::Mesh;

    // What a mesh tells its receivers. Sent in great numbers, so taken from
    // the pool of notifications.
    class Notification : public Core::Emitter::IMessage {
    public:
        enum Kind : std::int32_t {
            Changed = 0,
            Destroyed = 1,
        };
        explicit Notification(Kind kind) : kind(kind) {}

        const Kind kind;

        ORMEL_POOLED_ALLOCATION(Notification)
    };

    // The property kind of a mesh-valued property (a scene shape's Mesh, for
    // instance): an entity reference to a mesh, written as its id. Defined in
    // MeshProperty.h.
    struct Property;
    using Property_Virtual_ = Core::VirtualPropertyOf<Property>;
    using Property_Tool_ = Core::PropertyToolOf<Property>;

    Mesh() = default;
    explicit Mesh(Unregistered unregistered) : Geom::GeomEntity(unregistered) {}
    ~Mesh() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || GeomEntity::isKindOf(code); }
    std::string getTypeName() const override { return "Mesh"; }

    // Tells the Mesh listeners; with deleteObject, lets go of the receivers
    // (told with `detach`, silently without); with `detach`, sends Destroyed
    // (which then reaches only receivers kept by a request that does not
    // delete); then the bases.
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    virtual bool isStatic() const = 0;
    virtual std::int32_t triangleCount() const = 0;
    virtual std::int32_t quadrangleCount() const = 0;
    virtual std::int32_t lineSegmentCount() const = 0;
    virtual std::int32_t freeVertexCount() const = 0;
    // Distinct vertices used by polygons and lines.
    virtual std::int32_t vertexCount() const = 0;
    virtual bool hasNormals() const = 0;
    virtual bool hasTangents() const = 0;
    virtual bool hasUVs() const = 0;
    virtual bool hasUVChannel(std::int32_t channel) const = 0;
    virtual std::vector<Geom::Matrix4> getInverseBindMatrices() const = 0;
    // Every inverse bind matrix m becomes a * m * b.
    virtual void transformInverseBindMatrices(const Geom::Matrix4& a, const Geom::Matrix4& b) = 0;
    virtual void invertOrientation() = 0;
    virtual void removeFreeVertices() = 0;
    virtual void removeFreeEdges() = 0;
    virtual void removePolygons() = 0;
    // Gives every material range this material (null for none).
    virtual void setMaterial(Mtl::Material* material) = 0;
    // Inserts every non-null material the mesh uses.
    virtual void collectMaterials(std::set<Mtl::Material*>& materials) const = 0;
    virtual bool hasSkinning() const = 0;
    virtual bool hasAttribute(std::int32_t attributeTypeCode) const = 0;
    virtual void removeAttribute(std::int32_t attributeTypeCode) = 0;
    // The attribute kinds every mesh form can carry: normals, texture
    // coordinates, tangents, binormals, coloured and CAD patches.
    virtual std::vector<std::int32_t> getAttributeTypes() const;

    virtual void lockChanges() = 0;
    virtual void unlockChanges() = 0;

    // Sends one Changed notification, whatever the change lock (that is the
    // caller's business); nothing while the session is cleared.
    void notifyChanged();

    // Merges `others` into this mesh and returns the compact result; every
    // given mesh is destroyed.
    Mesh* mergeMeshes(const std::vector<Mesh*>& others);

protected:
    // Sends a notification of `kind` through the emitter.
    void emitNotification(Notification::Kind kind);
};

// Holds one change-lock level of a mesh for its scope, also when an
// exception passes.
class MeshChangeGuard {
public:
    explicit MeshChangeGuard(Mesh& mesh) : mesh_(mesh) { mesh_.lockChanges(); }
    MeshChangeGuard(const MeshChangeGuard&) = delete;
    MeshChangeGuard& operator=(const MeshChangeGuard&) = delete;
    ~MeshChangeGuard() { mesh_.unlockChanges(); }

private:
    Mesh& mesh_;
};

} // namespace Ormel::Polygonal
