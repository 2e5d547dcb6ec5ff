// The journalled entries of the scripting module "polygonal": each records
// its call and parameters in the call journal, opens the undo step, runs its
// body (Impl) and hands engine errors to the script with their message.

#include "Core/CoreI/ApiEntry.h"
#include "Polygonal/PolygonalI/Impl.h"
#include "Polygonal/PolygonalI/JournalTexts.h"

namespace Ormel::PolygonalI {

namespace {

using Journal = Core::InterfaceLogger;

void recordIds(Journal& journal, const char* name, const CoreI::List<std::uint32_t>& ids) {
    journal.addUIntListParameter(name, ids, true);
}

void recordId(Journal& journal, const char* name, std::uint32_t id) {
    journal.addUIntParameter(name, id, true);
}

// A value of numbers only: the same text in the printout and the script,
// made only while parameters are recorded.
template <class Value> void recordValue(Journal& journal, const char* name, const Value& value, bool mark) {
    journal.addFormattedParameter(name, mark, [&](Journal::TextStyle) { return toString(value); });
}

} // namespace

CoreI::List<std::uint32_t> createJointPlaceholders(const CoreI::List<std::uint64_t>& data,
                                                   const CoreI::List<GeomI::Matrix4>& worldMatrices) {
    return CoreI::journalledEntry(
        "polygonal", "createJointPlaceholders", {},
        [&](Journal& journal) {
            recordValue(journal, "data", data, false);
            recordValue(journal, "worldMatrices", worldMatrices, true);
        },
        [&] { return Impl::createJointPlaceholders(data, worldMatrices); });
}

std::uint32_t createMeshFromDefinition(const MeshDefinition& meshDefinition) {
    return CoreI::journalledEntry(
        "polygonal", "createMeshFromDefinition", {},
        [&](Journal& journal) { recordValue(journal, "meshDefinition", meshDefinition, true); },
        [&] { return Impl::createMeshFromDefinition(meshDefinition); });
}

CoreI::List<std::uint32_t> createMeshesFromDefinitions(const CoreI::List<MeshDefinition>& meshDefinitions) {
    return CoreI::journalledEntry(
        "polygonal", "createMeshesFromDefinitions", {},
        [&](Journal& journal) { recordValue(journal, "meshDefinitions", meshDefinitions, true); },
        [&] { return Impl::createMeshesFromDefinitions(meshDefinitions); });
}

CoreI::List<std::uint64_t> getJointPlaceholders(const CoreI::List<std::uint32_t>& joints) {
    return CoreI::journalledEntry(
        "polygonal", "getJointPlaceholders", {},
        [&](Journal& journal) { recordIds(journal, "joints", joints); },
        [&] { return Impl::getJointPlaceholders(joints); });
}

MeshDefinition getMeshDefinition(std::uint32_t mesh) {
    return CoreI::journalledEntry(
        "polygonal", "getMeshDefinition", {}, [&](Journal& journal) { recordId(journal, "mesh", mesh); },
        [&] { return Impl::getMeshDefinition(mesh); });
}

CoreI::List<MeshDefinition> getMeshDefinitions(const CoreI::List<std::uint32_t>& meshes) {
    return CoreI::journalledEntry(
        "polygonal", "getMeshDefinitions", {},
        [&](Journal& journal) { recordIds(journal, "meshes", meshes); },
        [&] { return Impl::getMeshDefinitions(meshes); });
}

CoreI::List<std::uint32_t> getPolygons(std::uint32_t tessellation) {
    return CoreI::journalledEntry(
        "polygonal", "getPolygons", {},
        [&](Journal& journal) { recordId(journal, "tessellation", tessellation); },
        [&] { return Impl::getPolygons(tessellation); });
}

CoreI::List<std::uint32_t> getFreeEdges(std::uint32_t tessellation) {
    return CoreI::journalledEntry(
        "polygonal", "getFreeEdges", {},
        [&](Journal& journal) { recordId(journal, "tessellation", tessellation); },
        [&] { return Impl::getFreeEdges(tessellation); });
}

CoreI::List<std::uint32_t> getFreeVertices(std::uint32_t tessellation) {
    return CoreI::journalledEntry(
        "polygonal", "getFreeVertices", {},
        [&](Journal& journal) { recordId(journal, "tessellation", tessellation); },
        [&] { return Impl::getFreeVertices(tessellation); });
}

CoreI::List<std::uint32_t> getPatches(std::uint32_t tessellation) {
    return CoreI::journalledEntry(
        "polygonal", "getPatches", {},
        [&](Journal& journal) { recordId(journal, "tessellation", tessellation); },
        [&] { return Impl::getPatches(tessellation); });
}

CoreI::List<std::uint32_t> getTextureCoordinates(std::uint32_t tessellation) {
    return CoreI::journalledEntry(
        "polygonal", "getTextureCoordinates", {},
        [&](Journal& journal) { recordId(journal, "tessellation", tessellation); },
        [&] { return Impl::getTextureCoordinates(tessellation); });
}

CoreI::List<CoreI::List<std::uint32_t>> getTessellationBoundaries(std::uint32_t tessellation) {
    return CoreI::journalledEntry(
        "polygonal", "getTessellationBoundaries", {},
        [&](Journal& journal) { recordId(journal, "tessellation", tessellation); },
        [&] { return Impl::getTessellationBoundaries(tessellation); });
}

GetVisiblePolygonsResult getVisiblePolygons(std::uint32_t tessellation) {
    return CoreI::journalledEntry(
        "polygonal", "getVisiblePolygons", {},
        [&](Journal& journal) { recordId(journal, "tessellation", tessellation); },
        [&] { return Impl::getVisiblePolygons(tessellation); });
}

CoreI::List<std::uint32_t> getEdgeVertices(std::uint32_t edge) {
    return CoreI::journalledEntry(
        "polygonal", "getEdgeVertices", {}, [&](Journal& journal) { recordId(journal, "edge", edge); },
        [&] { return Impl::getEdgeVertices(edge); });
}

CoreI::List<std::uint32_t> getEdgePolygons(std::uint32_t edge) {
    return CoreI::journalledEntry(
        "polygonal", "getEdgePolygons", {}, [&](Journal& journal) { recordId(journal, "edge", edge); },
        [&] { return Impl::getEdgePolygons(edge); });
}

CoreI::List<std::uint32_t> getPolygonVertices(std::uint32_t polygon) {
    return CoreI::journalledEntry(
        "polygonal", "getPolygonVertices", {},
        [&](Journal& journal) { recordId(journal, "polygon", polygon); },
        [&] { return Impl::getPolygonVertices(polygon); });
}

CoreI::List<std::uint32_t> getPolygonEdges(std::uint32_t polygon) {
    return CoreI::journalledEntry(
        "polygonal", "getPolygonEdges", {}, [&](Journal& journal) { recordId(journal, "polygon", polygon); },
        [&] { return Impl::getPolygonEdges(polygon); });
}

CoreI::List<std::uint32_t> getVertexEdges(std::uint32_t vertex) {
    return CoreI::journalledEntry(
        "polygonal", "getVertexEdges", {}, [&](Journal& journal) { recordId(journal, "vertex", vertex); },
        [&] { return Impl::getVertexEdges(vertex); });
}

CoreI::List<std::uint32_t> getVertexPolygons(std::uint32_t vertex) {
    return CoreI::journalledEntry(
        "polygonal", "getVertexPolygons", {}, [&](Journal& journal) { recordId(journal, "vertex", vertex); },
        [&] { return Impl::getVertexPolygons(vertex); });
}

GeomI::Point3 getVertexCoordinates(std::uint32_t vertex) {
    return CoreI::journalledEntry(
        "polygonal", "getVertexCoordinates", {},
        [&](Journal& journal) { recordId(journal, "vertex", vertex); },
        [&] { return Impl::getVertexCoordinates(vertex); });
}

CoreI::List<std::uint32_t> getEdges(std::uint32_t tessellation, const TopologyCategoryMask& category) {
    return CoreI::journalledEntry(
        "polygonal", "getEdges", {},
        [&](Journal& journal) {
            recordId(journal, "tessellation", tessellation);
            recordTopologyCategoryMask(journal, "category", category.dimension, category.connectivity, false);
        },
        [&] { return Impl::getEdges(tessellation, category); });
}

CoreI::List<std::uint32_t> getVertices(std::uint32_t tessellation, const TopologyCategoryMask& category) {
    return CoreI::journalledEntry(
        "polygonal", "getVertices", {},
        [&](Journal& journal) {
            recordId(journal, "tessellation", tessellation);
            recordTopologyCategoryMask(journal, "category", category.dimension, category.connectivity, false);
        },
        [&] { return Impl::getVertices(tessellation, category); });
}

GeomI::Vector3 getNormal(std::uint32_t Polygon, std::uint32_t Vertex) {
    return CoreI::journalledEntry(
        "polygonal", "getNormal", {},
        [&](Journal& journal) {
            recordId(journal, "Polygon", Polygon);
            recordId(journal, "Vertex", Vertex);
        },
        [&] { return Impl::getNormal(Polygon, Vertex); });
}

void destroyElements(const CoreI::List<std::uint32_t>& elements) {
    CoreI::journalledEntry(
        "polygonal", "destroyElements", {},
        [&](Journal& journal) { recordIds(journal, "elements", elements); },
        [&] { Impl::destroyElements(elements); });
}

void invertElements(const CoreI::List<std::uint32_t>& elements) {
    CoreI::journalledEntry(
        "polygonal", "invertElements", {},
        [&](Journal& journal) { recordIds(journal, "elements", elements); },
        [&] { Impl::invertElements(elements); });
}

} // namespace Ormel::PolygonalI
