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
        "polygonal", "getJointPlaceholders", {}, [&](Journal& journal) { recordIds(journal, "joints", joints); },
        [&] { return Impl::getJointPlaceholders(joints); });
}

MeshDefinition getMeshDefinition(std::uint32_t mesh) {
    return CoreI::journalledEntry(
        "polygonal", "getMeshDefinition", {}, [&](Journal& journal) { recordId(journal, "mesh", mesh); },
        [&] { return Impl::getMeshDefinition(mesh); });
}

CoreI::List<MeshDefinition> getMeshDefinitions(const CoreI::List<std::uint32_t>& meshes) {
    return CoreI::journalledEntry(
        "polygonal", "getMeshDefinitions", {}, [&](Journal& journal) { recordIds(journal, "meshes", meshes); },
        [&] { return Impl::getMeshDefinitions(meshes); });
}

} // namespace Ormel::PolygonalI
