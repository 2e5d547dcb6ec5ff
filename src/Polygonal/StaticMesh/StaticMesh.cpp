#include "Polygonal/StaticMesh/StaticMesh.h"

#include "Polygonal/Module/DestroyedDispatch.h"
#include "Core/Logging/Log.h"
#include "Core/OrmelCore.h"
#include "Geom/AABB.h"
#include "Polygonal/StaticMesh/MaterialRangeReferences.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"
#include "Polygonal/StaticMesh/StaticMeshSpatial.h"

namespace Ormel::Polygonal {

StaticMesh::StaticMesh() {
    MaterialRangeReferences::instance().addMesh(this);
}

StaticMesh::StaticMesh(Unregistered unregistered) : Mesh(unregistered) {
    MaterialRangeReferences::instance().addMesh(this);
}

StaticMesh::~StaticMesh() {
    MaterialRangeReferences::instance().removeMesh(this);
    unfollowAll();
}

void StaticMesh::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<StaticMesh, Core::Entity>::notifyDestroyed(this);
    releaseContents(request.detach);
    Mesh::destroyIfRequested(request);
}

ORMEL_DESTROYED_LISTENERS(StaticMesh)

void StaticMesh::releaseContents(bool notify) {
    invalidate();
    dropSpatialIndex();
    destroyHolders(notify);
    const Core::OrmelCore* core = Core::OrmelCore::instance();
    if (core->isLoading() || core->isResetting() || core->isUndoing()) {
        // The joint lists stay as they are and nothing is announced, but the
        // mesh stops following its joints: a joint that emits later must not
        // reach a freed mesh.
        unfollowAll();
        return;
    }
    clearJoints();
}

void StaticMesh::destroyHolders(bool notify) {
    for (auto& holder : attributes_)
        holder->releaseStorage(notify);
    attributes_.clear();
    for (auto& holder : dressedPolys_)
        holder->releaseStorage(notify);
    dressedPolys_.clear();
    for (auto& holder : stylizedLines_)
        holder->releaseStorage(notify);
    stylizedLines_.clear();
}

void StaticMesh::announceChange() {
    invalidate();
    dropSpatialIndex();
    markModified();
    notifyChanged();
}

void StaticMesh::setChanged() {
    changed_ = true;
    if (changeLocked_ == 0)
        announceChange();
}

void StaticMesh::unlockChanges() {
    --changeLocked_;
    if (changeLocked_ < 0) {
        Core::printDebug("should not happen: changeLocked < 0\n");
        changeLocked_ = 0;
    }
    if (changed_)
        announceChange();
}

void StaticMesh::clear() {
    invalidate();
    dropSpatialIndex();
    setChanged();
    for (auto& holder : attributes_)
        holder->releaseStorage(true);
    attributes_.clear();
    setChanged();
    for (auto& holder : dressedPolys_)
        holder->releaseStorage(true);
    dressedPolys_.clear();
    setChanged();
    for (auto& holder : stylizedLines_)
        holder->releaseStorage(true);
    stylizedLines_.clear();
    triangles_.clear();
    quadrangles_.clear();
    lines_.clear();
    linesVertices_.clear();
    vertices_.clear();
    points_.clear();
    pointsColors_.clear();
    pointsNormals_.clear();
    normals_.clear();
    tangents_.clear();
    vertexColors_.clear();
    curvatures_.clear();
    uvs_.clear();
    uvSlots_.clear();
    uvChannels_.clear();
    vertexMerged_.clear();
    jointIndices_.clear();
    jointWeights_.clear();
    mergedVertexCount_ = 0;
}

Geom::AABB StaticMesh::computeAABB() const {
    Geom::AABB box;
    for (const auto* list : {&vertices_, &linesVertices_, &points_})
        for (const Geom::Point3& point : *list)
            box.addPoint(point);
    return box;
}

std::vector<std::int32_t>& StaticMesh::editVertexMerged() {
    setChanged();
    return vertexMerged_;
}

std::vector<Geom::Point3>& StaticMesh::editVertices() {
    setChanged();
    return vertices_;
}

std::vector<Geom::Point3>& StaticMesh::editLinesVertices() {
    setChanged();
    return linesVertices_;
}

std::vector<StaticMesh::TriangleIndices>& StaticMesh::editTriangles() {
    setChanged();
    return triangles_;
}

std::vector<StaticMesh::QuadrangleIndices>& StaticMesh::editQuadrangles() {
    setChanged();
    return quadrangles_;
}

std::vector<StaticMesh::Polyline>& StaticMesh::editLines() {
    setChanged();
    return lines_;
}

std::vector<Geom::Point3>& StaticMesh::editPoints() {
    setChanged();
    return points_;
}

std::vector<CoreI::Color>& StaticMesh::editPointsColors() {
    setChanged();
    return pointsColors_;
}

std::vector<Geom::Point3>& StaticMesh::editPointsNormals() {
    setChanged();
    return pointsNormals_;
}

std::vector<Geom::Point3>& StaticMesh::editNormals() {
    setChanged();
    return normals_;
}

std::vector<Geom::Point4>& StaticMesh::editTangents() {
    setChanged();
    return tangents_;
}

std::vector<Geom::Vector4I>& StaticMesh::editJointIndices() {
    setChanged();
    return jointIndices_;
}

std::vector<Geom::Vector4F>& StaticMesh::editJointWeights() {
    setChanged();
    return jointWeights_;
}

std::vector<CoreI::ColorAlpha>& StaticMesh::editVertexColors() {
    setChanged();
    return vertexColors_;
}

std::vector<Geom::Curvatures>& StaticMesh::editCurvatures() {
    setChanged();
    return curvatures_;
}

StaticMesh::DressedPolysList& StaticMesh::editDressedPolys() {
    setChanged();
    return dressedPolys_;
}

StaticMesh::StylizedLinesList& StaticMesh::editStylizedLines() {
    setChanged();
    return stylizedLines_;
}

StaticMesh::AttrList& StaticMesh::editAttributes() {
    setChanged();
    return attributes_;
}

void StaticMesh::setMergedVertexCount(std::int32_t count) {
    setChanged();
    mergedVertexCount_ = count;
}

} // namespace Ormel::Polygonal
