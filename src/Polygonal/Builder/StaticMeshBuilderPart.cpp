// The producer side of a builder part: corner values, vertex copies and face
// groups.

#include "Material/Material.h"
#include "Polygonal/Builder/StaticMeshBuilder.h"
#include "Polygonal/ExceptionPolygonal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

namespace Ormel::Polygonal {

namespace {

constexpr double nearTolerance = 0.01;
constexpr double equalTolerance = 1e-12;

bool within(const Geom::Point3& a, const Geom::Point3& b, double tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance;
}

bool weightsWithin(const Geom::Vector4F& a, const Geom::Vector4F& b, double tolerance) {
    return std::fabs(double(a.x) - double(b.x)) <= tolerance && std::fabs(double(a.y) - double(b.y)) <= tolerance &&
           std::fabs(double(a.z) - double(b.z)) <= tolerance && std::fabs(double(a.w) - double(b.w)) <= tolerance;
}

// The values given for one corner.
struct GivenCornerValues {
    const Geom::Point3& normal;
    const std::vector<Geom::Point2>& uvs;
    const Geom::Point3& tangent;
    const CoreI::ColorAlpha& color;
    const Geom::Curvatures& curvature;
    const Geom::Vector4I& jointIndices;
    const Geom::Vector4F& jointWeights;
};

template <class T> void growTo(std::vector<T>& list, std::size_t size) {
    if (!list.empty() && list.size() < size)
        list.resize(size);
}

template <class T> void resizeTo(std::vector<T>& list, std::size_t size) {
    if (!list.empty())
        list.resize(size);
}

} // namespace

StaticMeshBuilder::FaceGroup& StaticMeshBuilder::Part::addFaceGroup() {
    return faceGroups.emplace_back();
}

std::int32_t StaticMeshBuilder::Part::channelOf(std::size_t k) const {
    return k < uvChannels.size() ? uvChannels[k] : static_cast<std::int32_t>(k);
}

bool StaticMeshBuilder::Part::hasValueLists() const {
    return !normals.empty() || !uvs.empty() || !tangents.empty() || !vertexColors.empty() || !curvatures.empty() ||
           !jointIndices.empty();
}

void StaticMeshBuilder::Part::growValueLists(std::size_t size) {
    growTo(normals, size);
    for (auto& uvArray : uvs)
        growTo(uvArray, size);
    growTo(tangents, size);
    growTo(vertexColors, size);
    growTo(curvatures, size);
    growTo(jointIndices, size);
    if (!jointIndices.empty() && jointWeights.size() < size)
        jointWeights.resize(size);
}

void StaticMeshBuilder::Part::resizeValueLists(std::size_t size) {
    resizeTo(normals, size);
    for (auto& uvArray : uvs)
        resizeTo(uvArray, size);
    resizeTo(tangents, size);
    resizeTo(vertexColors, size);
    resizeTo(curvatures, size);
    resizeTo(jointIndices, size);
    if (!jointIndices.empty())
        jointWeights.resize(size);
}

std::int32_t StaticMeshBuilder::Part::setVertexAttributes(std::int32_t i, const Geom::Point3& normal,
                                                          const std::vector<Geom::Point2>& givenUVs,
                                                          const Geom::Point3& tangent,
                                                          const CoreI::ColorAlpha& color,
                                                          const Geom::Curvatures& curvature,
                                                          const Geom::Vector4I& givenJointIndices,
                                                          const Geom::Vector4F& givenJointWeights) {
    const std::size_t vertexCount = vertices.size();
    if (i < 0 || static_cast<std::size_t>(i) >= vertexCount)
        throw ExceptionPolygonal("invalid argument", "", "", 0);
    if (!hasValueLists())
        return i;
    const GivenCornerValues given{normal, givenUVs, tangent, color, curvature, givenJointIndices, givenJointWeights};
    const auto vertex = static_cast<std::size_t>(i);
    growValueLists(vertexCount);
    if (valueSet_.size() < vertexCount)
        valueSet_.resize(vertexCount, false);
    const std::size_t givenUVCount = std::min(givenUVs.size(), uvs.size());

    // Compares the values stored at vertex v with the given ones, with the
    // normal and tangent tolerance of the call (near for the vertex itself,
    // equal for its copies).
    auto sameValues = [&](std::size_t v, double vectorTolerance) {
        if (!jointIndices.empty() && (!(jointIndices[v] == given.jointIndices) ||
                                      !weightsWithin(jointWeights[v], given.jointWeights, nearTolerance)))
            return false;
        if (!normals.empty() && !within(normals[v], given.normal, vectorTolerance))
            return false;
        for (std::size_t k = 0; k < givenUVCount; ++k)
            if (!uvs[k].empty() && !Geom::Point2::isEqual(uvs[k][v], given.uvs[k]))
                return false;
        if (!tangents.empty() && !within(tangents[v], given.tangent, vectorTolerance))
            return false;
        if (!vertexColors.empty() && vertexColors[v].differs(given.color))
            return false;
        if (!curvatures.empty() && curvatures[v] != given.curvature)
            return false;
        return true;
    };

    if (!valueSet_[vertex]) {
        if (!jointIndices.empty()) {
            jointIndices[vertex] = given.jointIndices;
            jointWeights[vertex] = given.jointWeights;
        }
        if (!normals.empty())
            normals[vertex] = given.normal;
        for (std::size_t k = 0; k < givenUVCount; ++k)
            if (!uvs[k].empty())
                uvs[k][vertex] = given.uvs[k];
        if (!tangents.empty())
            tangents[vertex] = given.tangent;
        if (!vertexColors.empty())
            vertexColors[vertex] = given.color;
        if (!curvatures.empty())
            curvatures[vertex] = given.curvature;
        valueSet_[vertex] = true;
        return i;
    }
    if (sameValues(vertex, nearTolerance))
        return i;

    if (copyLists.size() < vertexCount)
        copyLists.resize(vertexCount);
    for (std::int32_t copy : copyLists[vertex])
        if (sameValues(static_cast<std::size_t>(copy), equalTolerance))
            return copy;

    // A new copy of the vertex, at the end of the part. Every per-vertex list
    // is cut to the vertex count first, so the copy's values land at its own
    // index; arrays the call gives no (u, v) for keep the source's value.
    const auto copy = static_cast<std::int32_t>(vertexCount);
    ++copyCount;
    if (sourceIndex.size() < vertexCount) {
        const std::size_t first = sourceIndex.size();
        sourceIndex.resize(vertexCount);
        for (std::size_t v = first; v < vertexCount; ++v)
            sourceIndex[v] = static_cast<std::int32_t>(v);
    }
    resizeValueLists(vertexCount);
    vertices.push_back(vertices[vertex]);
    if (!jointIndices.empty()) {
        jointIndices.push_back(given.jointIndices);
        jointWeights.push_back(given.jointWeights);
    }
    if (!normals.empty())
        normals.push_back(given.normal);
    for (std::size_t k = 0; k < uvs.size(); ++k)
        if (!uvs[k].empty())
            uvs[k].push_back(k < givenUVCount ? given.uvs[k] : uvs[k][vertex]);
    if (!tangents.empty())
        tangents.push_back(given.tangent);
    if (!vertexColors.empty())
        vertexColors.push_back(given.color);
    if (!curvatures.empty())
        curvatures.push_back(given.curvature);
    sourceIndex.push_back(i);
    copyLists.emplace_back();
    copyLists[vertex].push_back(copy);
    return copy;
}

std::int32_t StaticMeshBuilder::Part::setVertexAttributesOneUV(std::int32_t i, const Geom::Point3& normal,
                                                               const Geom::Point2& uv, const Geom::Point3& tangent,
                                                               const CoreI::ColorAlpha& color,
                                                               const Geom::Curvatures& curvature,
                                                               const Geom::Vector4I& givenJointIndices,
                                                               const Geom::Vector4F& givenJointWeights) {
    std::vector<Geom::Point2> givenUVs;
    if (!uvs.empty())
        givenUVs.push_back(uv);
    return setVertexAttributes(i, normal, givenUVs, tangent, color, curvature, givenJointIndices,
                               givenJointWeights);
}

std::int32_t StaticMeshBuilder::Part::markValuesSet(std::int32_t start, std::int32_t count) {
    if (valueSet_.size() < vertices.size())
        valueSet_.resize(vertices.size(), false);
    if (start < 0 || count < 0 ||
        static_cast<std::int64_t>(start) + static_cast<std::int64_t>(count) >
            static_cast<std::int64_t>(valueSet_.size()))
        throw ExceptionPolygonal("start + size > _valueSet.size()", "", "", 0);
    for (std::int32_t v = start; v < start + count; ++v)
        valueSet_[static_cast<std::size_t>(v)] = true;
    return start + count;
}

void StaticMeshBuilder::Part::setUVChannel(std::int32_t k, std::int32_t channel) {
    if (k < 0)
        throw ExceptionPolygonal("invalid argument", "", "", 0);
    while (uvChannels.size() <= static_cast<std::size_t>(k))
        uvChannels.push_back(static_cast<std::int32_t>(uvChannels.size()));
    uvChannels[static_cast<std::size_t>(k)] = channel;
}

void StaticMeshBuilder::Part::mergeFaceGroupsByMaterial() {
    // Key: the material's id (0 for none), then its first appearance, so
    // that two materials without id stay apart in a fixed order.
    std::map<std::pair<std::uint32_t, std::size_t>, std::list<FaceGroup>::iterator> firstGroups;
    std::map<const Mtl::Material*, std::pair<std::uint32_t, std::size_t>> keys;
    std::list<FaceGroup> merged;
    std::size_t appearance = 0;
    for (auto group = faceGroups.begin(); group != faceGroups.end(); ++group) {
        auto known = keys.find(group->material);
        if (known == keys.end()) {
            const std::uint32_t id = group->material != nullptr ? group->material->getId() : 0;
            known = keys.emplace(group->material, std::make_pair(id, appearance++)).first;
            firstGroups.emplace(known->second, group);
            continue;
        }
        FaceGroup& first = *firstGroups.at(known->second);
        first.triangles.insert(first.triangles.end(), group->triangles.begin(), group->triangles.end());
        first.quadrangles.insert(first.quadrangles.end(), group->quadrangles.begin(), group->quadrangles.end());
    }
    for (auto& entry : firstGroups)
        merged.splice(merged.end(), faceGroups, entry.second);
    faceGroups = std::move(merged);
}

} // namespace Ormel::Polygonal
