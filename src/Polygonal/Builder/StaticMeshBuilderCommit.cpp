// StaticMeshBuilder::commit: everything the builder holds goes into the mesh
// in one pass under one change-lock level. The mesh's arrays grow once to
// their final sizes; every per-vertex array of the mesh ends empty or exactly
// as long as its vertices (values the builder does not give are zeros), and
// vertexMerged likewise (identity entries for vertices nobody copied).

#include "Core/Logging/Log.h"
#include "Polygonal/Builder/StaticMeshBuilder.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace Ormel::Polygonal {

namespace {

// The parts the commit writes: with vertices and with face groups.
bool isWritten(const StaticMeshBuilder::Part& part) {
    return !part.vertices.empty() && !part.faceGroups.empty();
}

template <std::size_t N> bool isValidFace(const std::array<std::int32_t, N>& face, std::size_t vertexCount) {
    for (std::size_t a = 0; a < N; ++a) {
        if (face[a] < 0 || static_cast<std::size_t>(face[a]) >= vertexCount)
            return false;
        for (std::size_t b = a + 1; b < N; ++b)
            if (face[a] == face[b])
                return false;
    }
    return true;
}

template <std::size_t N> bool namesVertexOutside(const std::array<std::int32_t, N>& face, std::size_t vertexCount) {
    return std::any_of(face.begin(), face.end(),
                       [vertexCount](std::int32_t v) { return v >= 0 && static_cast<std::size_t>(v) >= vertexCount; });
}

// Copies min(vertex count, list length) values to `target` from `offset` on.
template <class T>
void copyValues(const std::vector<T>& values, std::size_t vertexCount, std::vector<T>& target, std::size_t offset) {
    const std::size_t count = std::min(values.size(), vertexCount);
    std::copy(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count),
              target.begin() + static_cast<std::ptrdiff_t>(offset));
}

} // namespace

class StaticMeshBuilder::Commit {
public:
    explicit Commit(StaticMeshBuilder& builder) : builder_(builder), mesh_(builder.mesh_) {}

    // Everything that can be refused is refused here, before the mesh changes.
    void check() const {
        for (std::int32_t channel : builder_.collectUVChannels())
            if (channel < 0 || channel > StaticMesh::maxUVChannel)
                throw ExceptionPolygonal("invalid channel", "", "", 0);
        if (builder_.joints.size() != builder_.inverseBindMatrices.size())
            throw ExceptionPolygonal("invalid argument", "", "", 0);
    }

    void run() {
        MeshChangeGuard guard(mesh_);
        measure();
        growVertexArrays();
        writeParts();
        writeLines();
        writePoints();
        if (facesOutside_ > 0)
            Core::printWarning("%d faces naming a vertex outside their part were dropped\n", facesOutside_);
    }

private:
    template <class Member> bool anyPartHas(Member member) const {
        for (const Part& part : builder_.parts)
            if (isWritten(part) && !(part.*member).empty())
                return true;
        return false;
    }

    // Gives a per-vertex array of the mesh its final length when the array
    // is in use (the mesh has it or a part gives it); the old vertices of an
    // array the mesh lacked get default values.
    template <class T> void growPerVertex(std::vector<T>& (StaticMesh::*edit)(), const std::vector<T>& current,
                                          bool givenByParts) {
        if (current.empty() && !givenByParts)
            return;
        (mesh_.*edit)().resize(vertexOffset_ + writtenVertices_);
    }

    void measure() {
        for (const Part& part : builder_.parts) {
            if (!isWritten(part))
                continue;
            writtenVertices_ += part.vertices.size();
            anySourceIndex_ = anySourceIndex_ || !part.sourceIndex.empty();
            for (const FaceGroup& group : part.faceGroups) {
                triangleTotal_ += group.triangles.size();
                quadrangleTotal_ += group.quadrangles.size();
            }
        }
        vertexOffset_ = mesh_.getVertices().size();
    }

    void growVertexArrays() {
        const std::size_t finalCount = vertexOffset_ + writtenVertices_;
        mesh_.editVertices().resize(finalCount);
        if (anySourceIndex_ || !mesh_.getVertexMerged().empty()) {
            std::vector<std::int32_t>& merged = mesh_.editVertexMerged();
            const std::size_t known = std::min(merged.size(), vertexOffset_);
            merged.resize(finalCount);
            for (std::size_t v = known; v < finalCount; ++v)
                merged[v] = static_cast<std::int32_t>(v);
        }
        growPerVertex(&StaticMesh::editNormals, mesh_.getNormals(), anyPartHas(&Part::normals));
        const bool partsHaveJoints = anyPartHas(&Part::jointIndices);
        growPerVertex(&StaticMesh::editJointIndices, mesh_.getJointIndices(), partsHaveJoints);
        growPerVertex(&StaticMesh::editJointWeights, mesh_.getJointWeights(), partsHaveJoints);
        if (partsHaveJoints) {
            mesh_.clearJoints();
            mesh_.reserveJoints(builder_.joints.size());
            for (std::size_t j = 0; j < builder_.joints.size(); ++j)
                mesh_.addJoint(builder_.joints[j], builder_.inverseBindMatrices[j], false);
        }
        for (std::int32_t channel : builder_.collectUVChannels())
            if (!mesh_.hasUVChannel(channel))
                mesh_.addUVChannel(channel);
        for (std::int32_t channel : mesh_.getUVChannels())
            mesh_.editUVs(channel).resize(finalCount);
        growPerVertex(&StaticMesh::editTangents, mesh_.getTangents(), anyPartHas(&Part::tangents));
        growPerVertex(&StaticMesh::editVertexColors, mesh_.getVertexColors(), anyPartHas(&Part::vertexColors));
        growPerVertex(&StaticMesh::editCurvatures, mesh_.getCurvatures(), anyPartHas(&Part::curvatures));
        mesh_.editTriangles().reserve(mesh_.getTriangles().size() + triangleTotal_);
        mesh_.editQuadrangles().reserve(mesh_.getQuadrangles().size() + quadrangleTotal_);
    }

    void writeParts() {
        std::size_t offset = vertexOffset_;
        std::int32_t distinct = mesh_.getMergedVertexCount();
        currentRange_ = nullptr;
        for (Part& part : builder_.parts) {
            if (!isWritten(part))
                continue;
            const std::size_t count = part.vertices.size();
            distinct += static_cast<std::int32_t>(count) - part.copyCount;
            writeVertexValues(part, offset);
            for (FaceGroup& group : part.faceGroups)
                writeFaceGroup(group, count, offset);
            offset += count;
        }
        builder_.parts.clear();
        mesh_.setMergedVertexCount(distinct);
    }

    void writeVertexValues(const Part& part, std::size_t offset) {
        const std::size_t count = part.vertices.size();
        copyValues(part.vertices, count, mesh_.editVertices(), offset);
        if (!mesh_.getVertexMerged().empty()) {
            std::vector<std::int32_t>& merged = mesh_.editVertexMerged();
            for (std::size_t j = 0; j < std::min(part.sourceIndex.size(), count); ++j)
                merged[offset + j] = static_cast<std::int32_t>(offset) + part.sourceIndex[j];
        }
        if (!part.normals.empty())
            copyValues(part.normals, count, mesh_.editNormals(), offset);
        if (!part.jointIndices.empty()) {
            copyValues(part.jointIndices, count, mesh_.editJointIndices(), offset);
            copyValues(part.jointWeights, count, mesh_.editJointWeights(), offset);
        }
        if (!part.vertexColors.empty())
            copyValues(part.vertexColors, count, mesh_.editVertexColors(), offset);
        if (!part.curvatures.empty())
            copyValues(part.curvatures, count, mesh_.editCurvatures(), offset);
        for (std::size_t k = 0; k < part.uvs.size(); ++k)
            copyValues(part.uvs[k], count, mesh_.editUVs(part.channelOf(k)), offset);
        if (!part.tangents.empty()) {
            std::vector<Geom::Point4>& tangents = mesh_.editTangents();
            for (std::size_t j = 0; j < std::min(part.tangents.size(), count); ++j) {
                const Geom::Point3& t = part.tangents[j];
                tangents[offset + j] = Geom::Point4{double(float(t.x)), double(float(t.y)), double(float(t.z)), 1.0};
            }
        }
    }

    void writeFaceGroup(FaceGroup& group, std::size_t partVertexCount, std::size_t offset) {
        if (group.triangles.empty() && group.quadrangles.empty())
            return;
        const bool ownRange = group.material != nullptr && group.storage != nullptr;
        if (currentRange_ == nullptr || group.material != currentRange_->material || ownRange) {
            auto range = std::make_unique<StaticMesh::DressedPolys>();
            range->material = group.material;
            range->firstTri = static_cast<std::int32_t>(mesh_.getTriangles().size());
            range->firstQuad = static_cast<std::int32_t>(mesh_.getQuadrangles().size());
            if (ownRange) {
                range->typeCode = group.typeCode;
                range->setStorage(group.storage.release());
            }
            currentRange_ = range.get();
            mesh_.editDressedPolys().push_back(std::move(range));
        }
        StaticMesh::DressedPolys& range = *mesh_.editDressedPolys().back();
        if (group.storage != nullptr) {
            mesh_.editAttributes().push_back(
                std::make_unique<StaticMesh::Attr>(group.typeCode, group.storage.release()));
        }
        const auto shift = static_cast<std::int32_t>(offset);
        std::vector<StaticMesh::TriangleIndices>& triangles = mesh_.editTriangles();
        for (const auto& triangle : group.triangles) {
            if (!isValidFace(triangle, partVertexCount)) {
                facesOutside_ += namesVertexOutside(triangle, partVertexCount) ? 1 : 0;
                continue;
            }
            triangles.push_back({triangle[0] + shift, triangle[1] + shift, triangle[2] + shift});
            ++range.triCount;
        }
        std::vector<StaticMesh::QuadrangleIndices>& quadrangles = mesh_.editQuadrangles();
        for (const auto& quadrangle : group.quadrangles) {
            if (!isValidFace(quadrangle, partVertexCount)) {
                facesOutside_ += namesVertexOutside(quadrangle, partVertexCount) ? 1 : 0;
                continue;
            }
            quadrangles.push_back(
                {quadrangle[0] + shift, quadrangle[1] + shift, quadrangle[2] + shift, quadrangle[3] + shift});
            ++range.quadCount;
        }
        group.triangles.clear();
        group.quadrangles.clear();
    }

    void writeLines() {
        std::vector<Geom::Point3>& lineVertices = mesh_.editLinesVertices();
        std::vector<StaticMesh::Polyline>& polylines = mesh_.editLines();
        StaticMesh::StylizedLinesList& runs = mesh_.editStylizedLines();
        for (Line& line : builder_.lines) {
            if (line.points.empty())
                continue;
            const bool styled = line.color.r >= 0;
            StaticMesh::LineStyle style;
            if (styled) {
                style.width = line.width;
                style.pattern = line.pattern;
                style.color = line.color;
            }
            const bool joins = !runs.empty() && runs.back()->styled == styled &&
                               (!styled || runs.back()->style.isEqual(style));
            if (!joins) {
                auto run = std::make_unique<StaticMesh::StylizedLines>(static_cast<std::int32_t>(polylines.size()),
                                                                       0, 0);
                run->styled = styled;
                if (styled)
                    run->style = style;
                runs.push_back(std::move(run));
            }
            ++runs.back()->lineCount;
            StaticMesh::Polyline& polyline = polylines.emplace_back();
            for (const Geom::Point3& point : line.points) {
                polyline.push_back(static_cast<std::int32_t>(lineVertices.size()));
                lineVertices.push_back(point);
            }
        }
        builder_.lines.clear();
    }

    void writePoints() {
        if (builder_.points.empty())
            return;
        std::vector<Geom::Point3>& points = mesh_.editPoints();
        const std::size_t before = points.size();
        const std::size_t after = before + builder_.points.size();
        // Colours and normals of points stay one per point: defaults for the
        // side that has none.
        if (!builder_.pointsColors.empty() || !mesh_.getPointsColors().empty()) {
            std::vector<CoreI::Color>& colors = mesh_.editPointsColors();
            colors.resize(before, CoreI::Color(0, 0, 0));
            builder_.pointsColors.resize(builder_.points.size(), CoreI::Color(0, 0, 0));
            colors.insert(colors.end(), builder_.pointsColors.begin(), builder_.pointsColors.end());
        }
        if (!mesh_.getPointsNormals().empty())
            mesh_.editPointsNormals().resize(after);
        if (before == 0)
            points.swap(builder_.points);
        else
            points.insert(points.end(), builder_.points.begin(), builder_.points.end());
        builder_.points.clear();
        builder_.pointsColors.clear();
    }

    StaticMeshBuilder& builder_;
    StaticMesh& mesh_;
    std::size_t vertexOffset_ = 0;
    std::size_t writtenVertices_ = 0;
    std::size_t triangleTotal_ = 0;
    std::size_t quadrangleTotal_ = 0;
    bool anySourceIndex_ = false;
    std::int32_t facesOutside_ = 0;
    StaticMesh::DressedPolys* currentRange_ = nullptr;
};

void StaticMeshBuilder::commit() {
    Commit commit(*this);
    commit.check();
    commit.run();
}

} // namespace Ormel::Polygonal
