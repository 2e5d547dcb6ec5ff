// The entries of tree statistics and bounds and of part geometry access.

#include "Scene/SceneI/EntryFrame.h"
#include "Scene/SceneI/Impl.h"

namespace Ormel::SceneI {

namespace {

void recordCountFlags(Journal& journal, const char* first, bool a, const char* second, bool b,
                      const char* third, bool c) {
    recordBool(journal, first, a);
    recordBool(journal, second, b);
    recordBool(journal, third, c);
}

} // namespace

CoreI::List<std::uint32_t> getPartOccurrences(std::uint32_t from) {
    return sceneEntry(
        "getPartOccurrences", [&](Journal& journal) { recordId(journal, "from", from); },
        [&] { return Impl::getPartOccurrences(from); });
}

CoreI::List<std::uint32_t> findPartOccurrencesInAABB(const GeomI::AABB& aabb) {
    return sceneEntry(
        "findPartOccurrencesInAABB", [&](Journal& journal) { recordAABB(journal, "aabb", aabb); },
        [&] { return Impl::findPartOccurrencesInAABB(aabb); });
}

GeomI::AABB getAABB(const CoreI::List<std::uint32_t>& occurrences) {
    return sceneEntry(
        "getAABB", [&](Journal& journal) { recordIds(journal, "occurrences", occurrences); },
        [&] { return Impl::getAABB(occurrences); });
}

GeomI::OBB getMBB(const CoreI::List<std::uint32_t>& occurrences) {
    return sceneEntry(
        "getMBB", [&](Journal& journal) { recordIds(journal, "occurrences", occurrences); },
        [&] { return Impl::getOBB(occurrences); });
}

GeomI::OBB getOBB(const CoreI::List<std::uint32_t>& occurrences) {
    return sceneEntry(
        "getOBB", [&](Journal& journal) { recordIds(journal, "occurrences", occurrences); },
        [&] { return Impl::getOBB(occurrences); });
}

std::uint64_t getPolygonCount(const CoreI::List<std::uint32_t>& occurrences, bool asTriangleCount,
                              bool countOnceEachInstance, bool countHidden) {
    return sceneEntry(
        "getPolygonCount",
        [&](Journal& journal) {
            recordIds(journal, "occurrences", occurrences);
            recordCountFlags(journal, "asTriangleCount", asTriangleCount, "countOnceEachInstance",
                             countOnceEachInstance, "countHidden", countHidden);
        },
        [&] {
            return Impl::getPolygonCount(occurrences, asTriangleCount, countOnceEachInstance, countHidden);
        });
}

std::uint64_t getVertexCount(const CoreI::List<std::uint32_t>& occurrences, bool countOnceEachInstance,
                             bool countHidden, bool countPoints) {
    return sceneEntry(
        "getVertexCount",
        [&](Journal& journal) {
            recordIds(journal, "occurrences", occurrences);
            recordCountFlags(journal, "countOnceEachInstance", countOnceEachInstance, "countHidden",
                             countHidden, "countPoints", countPoints);
        },
        [&] { return Impl::getVertexCount(occurrences, countOnceEachInstance, countHidden, countPoints); });
}

GetSubTreeStatsResult getSubTreeStats(std::uint32_t root) {
    return sceneEntry(
        "getSubTreeStats", [&](Journal& journal) { recordId(journal, "root", root); },
        [&] { return Impl::getSubTreeStats(root); });
}

CoreI::List<std::uint32_t> getReferencers(std::uint32_t prototype) {
    return sceneEntry(
        "getReferencers", [&](Journal& journal) { recordId(journal, "prototype", prototype); },
        [&] { return Impl::getReferencers(prototype); });
}

CoreI::String computeSubTreeChecksum(std::uint32_t root) {
    return sceneEntry(
        "computeSubTreeChecksum", [&](Journal& journal) { recordId(journal, "root", root); },
        [&] { return Impl::computeSubTreeChecksum(root); });
}

std::uint32_t getPartMesh(std::uint32_t part) {
    return sceneEntry(
        "getPartMesh", [&](Journal& journal) { recordId(journal, "part", part); },
        [&] { return Impl::getPartMesh(part); });
}

std::uint32_t getPartModel(std::uint32_t part) {
    return sceneEntry(
        "getPartModel", [&](Journal& journal) { recordId(journal, "part", part); },
        [&] { return Impl::getPartModel(part); });
}

CoreI::List<std::uint32_t> getPartsMeshes(const CoreI::List<std::uint32_t>& parts) {
    return sceneEntry(
        "getPartsMeshes", [&](Journal& journal) { recordIds(journal, "parts", parts); },
        [&] { return Impl::getPartsMeshes(parts); });
}

CoreI::List<std::uint32_t> getPartsModels(const CoreI::List<std::uint32_t>& parts) {
    return sceneEntry(
        "getPartsModels", [&](Journal& journal) { recordIds(journal, "parts", parts); },
        [&] { return Impl::getPartsModels(parts); });
}

void setPartMesh(std::uint32_t part, std::uint32_t mesh) {
    sceneEntry(
        "setPartMesh",
        [&](Journal& journal) {
            recordId(journal, "part", part);
            recordId(journal, "mesh", mesh);
        },
        [&] { Impl::setPartMesh(part, mesh); });
}

void setPartModel(std::uint32_t part, std::uint32_t model) {
    sceneEntry(
        "setPartModel",
        [&](Journal& journal) {
            recordId(journal, "part", part);
            recordId(journal, "model", model);
        },
        [&] { Impl::setPartModel(part, model); });
}

CoreI::List<GeomI::Matrix4> getPartsTransforms(const CoreI::List<std::uint32_t>& parts) {
    return sceneEntry(
        "getPartsTransforms", [&](Journal& journal) { recordIds(journal, "parts", parts); },
        [&] { return Impl::getPartsTransforms(parts); });
}

GetPartsTransformsIndexedResult getPartsTransformsIndexed(const CoreI::List<std::uint32_t>& parts) {
    return sceneEntry(
        "getPartsTransformsIndexed", [&](Journal& journal) { recordIds(journal, "parts", parts); },
        [&] { return Impl::getPartsTransformsIndexed(parts); });
}

void setPartsTransforms(const CoreI::List<std::uint32_t>& parts,
                        const CoreI::List<GeomI::Matrix4>& transforms) {
    sceneEntry(
        "setPartsTransforms",
        [&](Journal& journal) {
            recordIds(journal, "parts", parts);
            recordMatrices(journal, "transforms", transforms);
        },
        [&] { Impl::setPartsTransforms(parts, transforms); });
}

void setPartsTransformsIndexed(const CoreI::List<std::uint32_t>& parts,
                               const CoreI::List<std::int32_t>& indices,
                               const CoreI::List<GeomI::Matrix4>& transforms) {
    sceneEntry(
        "setPartsTransformsIndexed",
        [&](Journal& journal) {
            recordIds(journal, "parts", parts);
            recordInts(journal, "indices", indices);
            recordMatrices(journal, "transforms", transforms);
        },
        [&] { Impl::setPartsTransformsIndexed(parts, indices, transforms); });
}

CoreI::List<std::uint32_t> createPartsFromMeshes(const CoreI::List<std::uint32_t>& occurrences,
                                                 const CoreI::List<std::uint32_t>& meshes) {
    return sceneEntry(
        "createPartsFromMeshes",
        [&](Journal& journal) {
            recordIds(journal, "occurrences", occurrences);
            recordIds(journal, "meshes", meshes);
        },
        [&] { return Impl::createPartsFromMeshes(occurrences, meshes); });
}

std::uint32_t getPartActiveShape(std::uint32_t part) {
    return sceneEntry(
        "getPartActiveShape", [&](Journal& journal) { recordId(journal, "part", part); },
        [&] { return Impl::getPartActiveShape(part); });
}

CoreI::List<std::uint32_t> listPartSubMaterials(std::uint32_t part) {
    return sceneEntry(
        "listPartSubMaterials", [&](Journal& journal) { recordId(journal, "part", part); },
        [&] { return Impl::listPartSubMaterials(part); });
}

} // namespace Ormel::SceneI
