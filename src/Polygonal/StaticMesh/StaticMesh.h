#pragma once
// The compact form of a mesh: flat arrays of positions, indices and
// per-vertex values, with material ranges, styled line runs and the storage
// of further attributes in small owned holders. Scene shapes keep it, the
// viewer draws it, project files store it, importers fill it through the
// StaticMeshBuilder and scripts exchange it.
//
// Per-vertex arrays (normals, tangents, colours, curvatures, joint indices
// and weights, every UV array, vertexMerged) are empty or as long as
// `vertices`. UV arrays sit in slots: uvChannels gives each slot's channel
// number, uvSlots each channel's slot (-1 when unused).
//
// Every change goes through setChanged: outside a change lock it drops the
// cached box, marks the entity modified and notifies at once; under a lock
// the unlock does so. The edit accessors call setChanged before they hand
// out an array, so callers write after the change was announced.

#include "Core/Entities/UserData.h"
#include "Core/Events/Receiver.h"
#include "Core/Memory/Singleton.h"
#include "Core/Utilities/Color.h"
#include "Geom/Curvature.h"
#include "Geom/Matrix4.h"
#include "Geom/Point2.h"
#include "Geom/Point3.h"
#include "Geom/Point4.h"
#include "Geom/Vector4F.h"
#include "Geom/Vector4I.h"
#include "Polygonal/Joints/JointFollowing.h"
#include "Polygonal/Mesh/Mesh.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Ormel::Core {
class CloneMap;
class Serializer;
} // namespace Ormel::Core

namespace Ormel::Polygonal {

class IJoint;

// Slot ids of the data that clients hang on static meshes.
class StaticMeshUserDataManager : public Core::UserDataManager,
                                  public Core::Singleton<StaticMeshUserDataManager> {};

class StaticMesh : public Mesh,
                   public Core::SynchronousReceiver,
                   public Core::UserDataOwner<StaticMeshUserDataManager> {
public:
    static constexpr std::int32_t typeCode = TypeCode::StaticMesh;
    // Channel numbers index a direct table; larger ones are refused.
    static constexpr std::int32_t maxUVChannel = 1023;

    using TriangleIndices = std::array<std::int32_t, 3>;
    using QuadrangleIndices = std::array<std::int32_t, 4>;
    using Polyline = std::vector<std::int32_t>;
    using UVArray = std::vector<Geom::Point2>;

    class AttributePrivate;
    class Attr;
    class DressedPolys;
    class StylizedLines;
    struct LineStyle;
    struct IndexMaps;
    // Spatial primitives (StaticMeshSpatial.h).
    class LocalizableStaticPolygon;
    class LocalizableStaticTriangle;
    class LocalizableStaticQuadrangle;
    class LocalizableStaticLine;
    class LocalizableStaticPoint;
    class SpatialIndex;

    using AttrList = std::vector<std::unique_ptr<Attr>>;
    using DressedPolysList = std::vector<std::unique_ptr<DressedPolys>>;
    using StylizedLinesList = std::vector<std::unique_ptr<StylizedLines>>;

    // Registers the entity (new id).
    StaticMesh();
    // The module factory's path: id 0 until the project reader sets it.
    explicit StaticMesh(Unregistered unregistered);
    // Frees the arrays; detaches from the joints it still follows.
    ~StaticMesh() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || Mesh::isKindOf(code); }
    std::string getTypeName() const override { return "StaticMesh"; }
    // Tells the StaticMesh listeners, releases the contents (holders, then
    // joints), then the base mesh's part.
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    // ------------------------------------------------ change notification

    void lockChanges() override { ++changeLocked_; }
    // Logs (debug) and resets an unbalanced count; notifies when `changed`.
    void unlockChanges() override;
    void setChanged();
    bool isChanged() const { return changed_; }
    // For the consumers that take note of the changes.
    void resetChanged() { changed_ = false; }
    std::int32_t getChangeLockCount() const { return changeLocked_; }

    // Destroys every holder and empties every array but the joints and their
    // matrices; three notifications outside a lock.
    void clear();

    // ------------------------------------------------ read access

    const std::vector<std::int32_t>& getVertexMerged() const { return vertexMerged_; }
    const std::vector<Geom::Point3>& getVertices() const { return vertices_; }
    const std::vector<Geom::Point3>& getLinesVertices() const { return linesVertices_; }
    const std::vector<TriangleIndices>& getTriangles() const { return triangles_; }
    const std::vector<QuadrangleIndices>& getQuadrangles() const { return quadrangles_; }
    const std::vector<Polyline>& getLines() const { return lines_; }
    const std::vector<Geom::Point3>& getPoints() const { return points_; }
    const std::vector<CoreI::Color>& getPointsColors() const { return pointsColors_; }
    const std::vector<Geom::Point3>& getPointsNormals() const { return pointsNormals_; }
    const std::vector<Geom::Point3>& getNormals() const { return normals_; }
    const std::vector<Geom::Point4>& getTangents() const { return tangents_; }
    const std::vector<IJoint*>& getJoints() const { return joints_; }
    const std::vector<Geom::Matrix4>& getInverseBindMatricesList() const { return inverseBindMatrices_; }
    const std::vector<Geom::Vector4I>& getJointIndices() const { return jointIndices_; }
    const std::vector<Geom::Vector4F>& getJointWeights() const { return jointWeights_; }
    const std::vector<CoreI::ColorAlpha>& getVertexColors() const { return vertexColors_; }
    const std::vector<UVArray>& getUVs() const { return uvs_; }
    const std::vector<std::int32_t>& getUVChannels() const { return uvChannels_; }
    const std::vector<std::int32_t>& getUVSlots() const { return uvSlots_; }
    // The UV array of a channel; "invalid channel" as getUVSlot.
    const UVArray& getUVArray(std::int32_t channel) const;
    const std::vector<Geom::Curvatures>& getCurvatures() const { return curvatures_; }
    const DressedPolysList& getDressedPolys() const { return dressedPolys_; }
    const StylizedLinesList& getStylizedLines() const { return stylizedLines_; }
    const AttrList& getAttributes() const { return attributes_; }
    std::int32_t getMergedVertexCount() const { return mergedVertexCount_; }

    // ------------------------------------------------ edit accessors

    std::vector<std::int32_t>& editVertexMerged();
    std::vector<Geom::Point3>& editVertices();
    std::vector<Geom::Point3>& editLinesVertices();
    std::vector<TriangleIndices>& editTriangles();
    std::vector<QuadrangleIndices>& editQuadrangles();
    std::vector<Polyline>& editLines();
    std::vector<Geom::Point3>& editPoints();
    std::vector<CoreI::Color>& editPointsColors();
    std::vector<Geom::Point3>& editPointsNormals();
    std::vector<Geom::Point3>& editNormals();
    std::vector<Geom::Point4>& editTangents();
    std::vector<Geom::Vector4I>& editJointIndices();
    std::vector<Geom::Vector4F>& editJointWeights();
    std::vector<CoreI::ColorAlpha>& editVertexColors();
    // The channel's UV array; setChanged has run when it throws "invalid
    // channel".
    UVArray& editUVs(std::int32_t channel);
    std::vector<Geom::Curvatures>& editCurvatures();
    DressedPolysList& editDressedPolys();
    StylizedLinesList& editStylizedLines();
    AttrList& editAttributes();
    void setMergedVertexCount(std::int32_t count);

    // ------------------------------------------------ UV channels

    // A negative channel takes the number of slots. Throws "invalid channel"
    // above maxUVChannel and "channel %d already used"; the tables are then
    // unchanged. Returns the channel added (its UV array is empty).
    std::int32_t addUVChannel(std::int32_t channel);
    // Throws "invalid channel" for a negative, unknown or unused channel.
    std::int32_t getUVSlot(std::int32_t channel) const;
    bool hasUVChannel(std::int32_t channel) const override;
    // Nothing for a channel not in use; later slots move down one.
    void removeUVChannel(std::int32_t channel);
    void removeAllUVChannels();
    // Maps each (u, v) of the channel through the matrix; nothing (and no
    // notification) for a channel not in use.
    void transformUVChannel(const Geom::Matrix4& matrix, std::int32_t channel);

    // ------------------------------------------------ joints

    // With `reuse`, the first entry of the joint whose matrix matches within
    // 1e-5 per element; otherwise a new entry, the mesh following the joint.
    // Notifies once more whatever the change lock.
    std::int32_t addJoint(IJoint* joint, const Geom::Matrix4& inverseBind, bool reuse);
    // Stops following the joints and empties both lists.
    void clearJoints();
    void reserveJoints(std::size_t count);
    // Follows every joint of the list (after the list was filled directly).
    void reattachJoints();
    // Removes every entry of the joint; every influence is renumbered, those
    // on the joint get index 0 and weight 0. Nothing for a joint not listed.
    void removeJoint(IJoint* joint);
    // The joints whose messages the mesh receives now.
    std::vector<IJoint*> getFollowedJoints() const;

    // ------------------------------------------------ queries

    bool isStatic() const override { return true; }
    std::int32_t triangleCount() const override { return static_cast<std::int32_t>(triangles_.size()); }
    std::int32_t quadrangleCount() const override { return static_cast<std::int32_t>(quadrangles_.size()); }
    std::int32_t lineSegmentCount() const override;
    std::int32_t freeVertexCount() const override { return static_cast<std::int32_t>(points_.size()); }
    std::int32_t vertexCount() const override;
    bool hasNormals() const override { return !normals_.empty(); }
    bool hasTangents() const override { return !tangents_.empty(); }
    bool hasUVs() const override { return !uvs_.empty(); }
    std::vector<Geom::Matrix4> getInverseBindMatrices() const override { return inverseBindMatrices_; }
    void transformInverseBindMatrices(const Geom::Matrix4& a, const Geom::Matrix4& b) override;
    bool hasSkinning() const override;
    bool hasAttribute(std::int32_t attributeTypeCode) const override;
    void collectMaterials(std::set<Mtl::Material*>& materials) const override;
    void collectMaterialOwners(std::vector<Mtl::IMaterialOwner*>& owners) override;
    // Copies of the ranges in range order, neighbours of equivalent material
    // whose runs adjoin merged into one; copies carry no storage.
    std::vector<DressedPolys> getMergedDressedPolys() const;
    // Per vertex, the triangles that use it (as stored), ascending.
    std::vector<std::vector<std::int32_t>> getVertexTriangles() const;

    // ------------------------------------------------ storage

    // The entity part, then writeData / readData.
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    // The payload in the current layout.
    void writeData(Core::Serializer& serializer) const;
    // Any stored layout (version gates); counts are bounded by the bytes the
    // stream delivers, and the mesh read is checked (checkStaticMesh) before
    // its joints are followed after the load.
    void readData(Core::Serializer& serializer);

    // ------------------------------------------------ editing

    // A copy with its own holders (storage records cloned through the map);
    // external ids are not copied.
    StaticMesh* clone(Core::CloneMap& cloneMap) const override;
    void removeFreeVertices() override;
    void removeFreeEdges() override;
    // Every polygon and every per-vertex array goes; lines and points stay.
    void removePolygons() override;
    // Empties normals, UVs or tangents, or drops the matching holders; no
    // notification.
    void removeAttribute(std::int32_t attributeTypeCode) override;
    // Tells every holder of `attributes` (and, with `ranges`, of
    // dressedPolys) that owns a record how elements moved.
    void remapAttributeStorage(const IndexMaps& maps, bool ranges);

    // ------------------------------------------------ material ranges

    // One range per material (ids ascending, none first); nothing when a
    // range carries storage or no material has two ranges.
    void sortPolygonsByMaterial();
    // The ranges of each material adjacent, every range kept.
    void groupDressedPolysByMaterial();
    void setMaterial(Mtl::Material* material) override;

    // ------------------------------------------------ deletion

    // Removes the listed polygons (duplicates allowed), compacting the
    // vertices; "invalid argument" for an index outside its array.
    void deletePolygons(const std::vector<std::int32_t>& triangleIndices,
                        const std::vector<std::int32_t>& quadrangleIndices);
    // Removes the patch holders among the listed ones and, with
    // `removePolygons`, the polygons they cover.
    void deletePatches(const std::vector<DressedPolys*>& ranges, const std::vector<Attr*>& holders,
                       bool removePolygons);
    // Removes what a selection names: patch holders (positions in
    // `attributes`), ranges (positions in dressedPolys), triangles and
    // quadrangles; "invalid argument" for an index outside its array.
    void deleteSelection(const std::set<std::int32_t>& patches, const std::set<std::int32_t>& ranges,
                         const std::set<std::int32_t>& triangleIndices,
                         const std::set<std::int32_t>& quadrangleIndices);

    // ------------------------------------------------ merging

    // Appends every source in order (they end empty), then groups the ranges
    // by material.
    void merge(const std::vector<StaticMesh*>& sources);
    // Moves the whole content of `source` into this mesh.
    void append(StaticMesh& source);

    // ------------------------------------------------ orientation and placement

    void invertOrientation() override;
    // Points through M; normals and point normals through the inverse
    // transpose, tangents through M's linear part (w negated by a mirror);
    // a mirror also reverses every polygon.
    void applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) override;
    void applyTransform(const Geom::Matrix4& matrix);
    // Exchanges the channel numbers of two channels; the UV arrays stay.
    void swapUVChannels(std::int32_t a, std::int32_t b);

    // ------------------------------------------------ spatial primitives

    // Appends fresh primitives: one per triangle, quadrangle, polyline of
    // two indices or more, and point, in that order. The caller owns them;
    // they read the arrays, so they are valid until the next change.
    void listLocalizables(std::vector<Geom::Localizable*>& primitives) const;
    // The composite over the mesh's primitives, whose octree is built on the
    // first query and dropped (with its primitives) at every change.
    SpatialIndex& getSpatialIndex();

    // The box of vertices, line vertices and points.
    Geom::AABB computeAABB() const override;
    bool cachesAABB() const override { return true; }

    // A joint's message of kind 0 removes that joint.
    void handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage* message) override;
    // A joint that detaches the mesh (it is going away) is no longer followed.
    void detached(Core::Emitter* emitter) override;

private:
    class JointsFollower;
    class StorageReader;
    friend class StorageReader;

    // The mesh's part of destroyIfRequested: holders go (their records told
    // with `notify`), then the joints are let go (see the .cpp).
    void releaseContents(bool notify);
    // Drops the cached box and the spatial index, marks the entity modified
    // and notifies.
    void announceChange();
    void dropSpatialIndex();
    void destroyHolders(bool notify);
    // Keeps the per-vertex data of the listed old vertices, in that order
    // (vertexMerged aside); without `skinning` the joint arrays are emptied.
    void keepVertices(const std::vector<std::int32_t>& newToOld, bool skinning);
    // Both regroupings; `keepEveryRange` chooses the grouping.
    void regroupByMaterial(bool keepEveryRange);
    void follow(IJoint* joint);
    // Stops receiving from every joint, the lists left as they are.
    void unfollowAll();

    std::vector<std::int32_t> vertexMerged_;
    std::vector<Geom::Point3> vertices_;
    std::vector<Geom::Point3> linesVertices_;
    std::vector<TriangleIndices> triangles_;
    std::vector<QuadrangleIndices> quadrangles_;
    std::vector<Polyline> lines_;
    std::vector<Geom::Point3> points_;
    std::vector<CoreI::Color> pointsColors_;
    std::vector<Geom::Point3> pointsNormals_;
    std::vector<Geom::Point3> normals_;
    std::vector<Geom::Point4> tangents_;
    std::vector<IJoint*> joints_;
    std::vector<Geom::Matrix4> inverseBindMatrices_;
    std::vector<Geom::Vector4I> jointIndices_;
    std::vector<Geom::Vector4F> jointWeights_;
    std::vector<CoreI::ColorAlpha> vertexColors_;
    std::vector<UVArray> uvs_;
    std::vector<std::int32_t> uvChannels_;
    std::vector<std::int32_t> uvSlots_;
    std::vector<Geom::Curvatures> curvatures_;
    DressedPolysList dressedPolys_;
    StylizedLinesList stylizedLines_;
    AttrList attributes_;
    std::int32_t mergedVertexCount_ = 0;
    bool changed_ = false;
    std::int32_t changeLocked_ = 0;

    // The joints whose emitters the mesh is attached to, with their emitter
    // part (compared when a message or a detachment comes in).
    JointFollowing followed_;

    std::unique_ptr<SpatialIndex> spatialIndex_;
};

} // namespace Ormel::Polygonal
