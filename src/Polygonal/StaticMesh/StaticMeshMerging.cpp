// Merging static meshes: each source's arrays, ranges, line runs and holders
// move into the target with their indices offset; an array only one side
// has is filled for the other side's vertices; UV channels are unified by
// number and joints by identity (and inverse bind matrix). Moved storage
// records are told how their indices moved. The sources end empty.

#include "Polygonal/StaticMesh/StaticMeshHolders.h"

#include <algorithm>
#include <numeric>

namespace Ormel::Polygonal {

namespace {

// The rule of the per-vertex arrays: a side without the array gets `fill`
// for its vertices as soon as the other side has it.
template <class Array, class Value>
void appendPerVertex(Array& target, Array& source, std::size_t targetVertices, std::size_t sourceVertices,
                     const Value& fill) {
    if (target.empty() && source.empty())
        return;
    target.resize(targetVertices, fill);
    target.insert(target.end(), source.begin(), source.end());
    target.resize(targetVertices + sourceVertices, fill);
    source.clear();
    source.shrink_to_fit();
}

std::vector<std::int32_t> offsetMap(std::size_t count, std::size_t offset) {
    std::vector<std::int32_t> map(count);
    std::iota(map.begin(), map.end(), static_cast<std::int32_t>(offset));
    return map;
}

std::int32_t largestChannel(const std::vector<std::int32_t>& channels) {
    std::int32_t largest = -1;
    for (std::int32_t channel : channels)
        largest = std::max(largest, channel);
    return largest;
}

} // namespace

void StaticMesh::merge(const std::vector<StaticMesh*>& sources) {
    std::size_t vertices = vertices_.size();
    std::size_t triangles = triangles_.size();
    std::size_t quadrangles = quadrangles_.size();
    std::size_t lineVertices = linesVertices_.size();
    std::size_t lines = lines_.size();
    std::size_t points = points_.size();
    bool normals = !normals_.empty();
    bool tangents = !tangents_.empty();
    bool colors = !vertexColors_.empty();
    bool curvatures = !curvatures_.empty();
    bool merged = !vertexMerged_.empty();
    for (const StaticMesh* source : sources) {
        if (source == nullptr || source == this)
            continue;
        vertices += source->vertices_.size();
        triangles += source->triangles_.size();
        quadrangles += source->quadrangles_.size();
        lineVertices += source->linesVertices_.size();
        lines += source->lines_.size();
        points += source->points_.size();
        normals = normals || !source->normals_.empty();
        tangents = tangents || !source->tangents_.empty();
        colors = colors || !source->vertexColors_.empty();
        curvatures = curvatures || !source->curvatures_.empty();
        merged = merged || !source->vertexMerged_.empty();
    }
    vertices_.reserve(vertices);
    triangles_.reserve(triangles);
    quadrangles_.reserve(quadrangles);
    linesVertices_.reserve(lineVertices);
    lines_.reserve(lines);
    points_.reserve(points);
    pointsColors_.reserve(points);
    pointsNormals_.reserve(points);
    if (normals)
        normals_.reserve(vertices);
    if (tangents)
        tangents_.reserve(vertices);
    if (colors)
        vertexColors_.reserve(vertices);
    if (curvatures)
        curvatures_.reserve(vertices);
    if (merged)
        vertexMerged_.reserve(vertices);
    for (StaticMesh* source : sources)
        if (source != nullptr && source != this)
            append(*source);
    groupDressedPolysByMaterial();
}

void StaticMesh::append(StaticMesh& source) {
    if (&source == this)
        return;
    const std::size_t vertexOffset = vertices_.size();
    const std::size_t sourceVertices = source.vertices_.size();
    const std::size_t triangleOffset = triangles_.size();
    const std::size_t quadrangleOffset = quadrangles_.size();
    const std::size_t lineOffset = lines_.size();
    const std::size_t lineVertexOffset = linesVertices_.size();
    const std::size_t pointOffset = points_.size();

    appendPerVertex(normals_, source.normals_, vertexOffset, sourceVertices, Geom::Point3());
    appendPerVertex(tangents_, source.tangents_, vertexOffset, sourceVertices, Geom::Point4());

    if (source.hasSkinning()) {
        std::vector<std::int32_t> newIndex;
        for (std::size_t i = 0; i < source.joints_.size(); ++i)
            newIndex.push_back(addJoint(source.joints_[i], source.inverseBindMatrices_[i], true));
        source.clearJoints();
        // Every influence is renumbered, weightless ones included, so that
        // none names a joint of the wrong mesh.
        auto renumber = [&newIndex](std::int32_t& index) {
            index = index >= 0 && static_cast<std::size_t>(index) < newIndex.size()
                        ? newIndex[static_cast<std::size_t>(index)]
                        : 0;
        };
        for (Geom::Vector4I& influence : source.jointIndices_) {
            renumber(influence.x);
            renumber(influence.y);
            renumber(influence.z);
            renumber(influence.w);
        }
    } else {
        source.jointIndices_.clear();
        source.jointWeights_.clear();
    }
    appendPerVertex(jointIndices_, source.jointIndices_, vertexOffset, sourceVertices, Geom::Vector4I());
    appendPerVertex(jointWeights_, source.jointWeights_, vertexOffset, sourceVertices, Geom::Vector4F());
    appendPerVertex(curvatures_, source.curvatures_, vertexOffset, sourceVertices, Geom::Curvatures());
    appendPerVertex(vertexColors_, source.vertexColors_, vertexOffset, sourceVertices,
                    CoreI::ColorAlpha(0, 0, 0, 1));

    const std::int32_t largest = std::max(largestChannel(uvChannels_), largestChannel(source.uvChannels_));
    for (std::int32_t channel = 0; channel <= largest; ++channel) {
        const bool inSource = source.hasUVChannel(channel);
        if (!inSource && !hasUVChannel(channel))
            continue;
        if (inSource && !hasUVChannel(channel))
            addUVChannel(channel);
        UVArray& target = uvs_[static_cast<std::size_t>(getUVSlot(channel))];
        target.resize(vertexOffset);
        if (inSource) {
            const UVArray& uvs = source.uvs_[static_cast<std::size_t>(source.getUVSlot(channel))];
            target.insert(target.end(), uvs.begin(), uvs.end());
        }
        target.resize(vertexOffset + sourceVertices);
    }
    for (UVArray& uvs : source.uvs_)
        UVArray().swap(uvs);

    if (!vertexMerged_.empty() || !source.vertexMerged_.empty()) {
        if (vertexMerged_.empty()) {
            vertexMerged_.resize(vertexOffset);
            std::iota(vertexMerged_.begin(), vertexMerged_.end(), 0);
        }
        const std::size_t offset = vertexMerged_.size();
        if (source.vertexMerged_.empty())
            for (std::size_t i = 0; i < sourceVertices; ++i)
                vertexMerged_.push_back(static_cast<std::int32_t>(offset + i));
        else
            for (std::int32_t entry : source.vertexMerged_)
                vertexMerged_.push_back(entry + static_cast<std::int32_t>(offset));
        source.vertexMerged_.clear();
    }

    vertices_.insert(vertices_.end(), source.vertices_.begin(), source.vertices_.end());
    source.vertices_.clear();
    const auto shift = static_cast<std::int32_t>(vertexOffset);
    for (TriangleIndices triangle : source.triangles_) {
        for (std::int32_t& v : triangle)
            v += shift;
        triangles_.push_back(triangle);
    }
    source.triangles_.clear();
    for (QuadrangleIndices quadrangle : source.quadrangles_) {
        for (std::int32_t& v : quadrangle)
            v += shift;
        quadrangles_.push_back(quadrangle);
    }
    source.quadrangles_.clear();

    linesVertices_.insert(linesVertices_.end(), source.linesVertices_.begin(), source.linesVertices_.end());
    source.linesVertices_.clear();
    for (Polyline& line : source.lines_) {
        for (std::int32_t& index : line)
            index += static_cast<std::int32_t>(lineVertexOffset);
        lines_.push_back(std::move(line));
    }
    source.lines_.clear();

    const std::size_t sourcePoints = source.points_.size();
    appendPerVertex(pointsColors_, source.pointsColors_, pointOffset, sourcePoints, CoreI::Color());
    appendPerVertex(pointsNormals_, source.pointsNormals_, pointOffset, sourcePoints, Geom::Point3());
    points_.insert(points_.end(), source.points_.begin(), source.points_.end());
    source.points_.clear();

    IndexMaps maps;
    maps.triangles = offsetMap(triangles_.size() - triangleOffset, triangleOffset);
    maps.quadrangles = offsetMap(quadrangles_.size() - quadrangleOffset, quadrangleOffset);
    maps.vertices = offsetMap(sourceVertices, vertexOffset);
    maps.polylines = offsetMap(lines_.size() - lineOffset, lineOffset);
    maps.lineVertices = offsetMap(linesVertices_.size() - lineVertexOffset, lineVertexOffset);

    for (auto& range : source.dressedPolys_) {
        if (range->triCount != 0)
            range->firstTri += static_cast<std::int32_t>(triangleOffset);
        if (range->quadCount != 0)
            range->firstQuad += static_cast<std::int32_t>(quadrangleOffset);
        if (range->storage != nullptr)
            range->storage->remapIndices(maps);
        dressedPolys_.push_back(std::move(range));
    }
    source.dressedPolys_.clear();
    for (auto& run : source.stylizedLines_) {
        if (run->lineCount != 0)
            run->firstLine += static_cast<std::int32_t>(lineOffset);
        if (run->storage != nullptr)
            run->storage->remapIndices(maps);
        stylizedLines_.push_back(std::move(run));
    }
    source.stylizedLines_.clear();
    for (auto& holder : source.attributes_) {
        if (holder->storage != nullptr)
            holder->storage->remapIndices(maps);
        attributes_.push_back(std::move(holder));
    }
    source.attributes_.clear();

    mergedVertexCount_ += source.mergedVertexCount_;
    setChanged();
    source.setChanged();
}

} // namespace Ormel::Polygonal
