// The journalled entries of the mesh repair, topology and cleanup functions.

#include "Algo/Module/AlgoInterfaceImpl.h"
#include "Core/CoreI/ApiEntry.h"
#include "Glue/AlgoI.h"
#include "Glue/PolygonalI.h"
#include "Polygonal/PolygonalI/JournalTexts.h"
#include "Polygonal/Topology/TopologyCategoryMask.h"

namespace Ormel::AlgoI {

namespace {

using RepairJournal = Core::InterfaceLogger;

void recordRepairOccurrences(RepairJournal& journal, const CoreI::List<std::uint32_t>& occurrences) {
    journal.addUIntListParameter("occurrences", occurrences, true);
}

// The entries whose only parameter is the occurrence list.
template <typename Body>
void occurrencesOnlyRepairEntry(const char* function, const CoreI::List<std::uint32_t>& occurrences, Body&& body) {
    CoreI::journalledEntry(
        "algo", function, {}, [&](RepairJournal& journal) { recordRepairOccurrences(journal, occurrences); },
        std::forward<Body>(body));
}

Polygonal::TopologyCategoryMask repairTopologyMaskOf(const PolygonalI::TopologyCategoryMask& mask) {
    return {mask.dimension, mask.connectivity};
}

} // namespace

void repairMesh(const CoreI::List<std::uint32_t>& occurrences, double tolerance, bool crackNonManifold, bool orient) {
    CoreI::journalledEntry(
        "algo", "repairMesh", {},
        [&](RepairJournal& journal) {
            recordRepairOccurrences(journal, occurrences);
            journal.addDoubleParameter("tolerance", tolerance, false);
            journal.addBoolParameter("crackNonManifold", crackNonManifold, false);
            journal.addBoolParameter("orient", orient, false);
        },
        [&] { AlgoInterfaceImpl::repairMesh(occurrences, tolerance, crackNonManifold, orient); });
}

void crackEdges(const CoreI::List<std::uint32_t>& occurrences, bool useAttributesFilter, bool useSharpEdgeFilter,
                double sharpAngleFilter, bool useNonManifoldFilter) {
    CoreI::journalledEntry(
        "algo", "crackEdges", {},
        [&](RepairJournal& journal) {
            recordRepairOccurrences(journal, occurrences);
            journal.addBoolParameter("useAttributesFilter", useAttributesFilter, false);
            journal.addBoolParameter("useSharpEdgeFilter", useSharpEdgeFilter, false);
            journal.addDoubleParameter("sharpAngleFilter", sharpAngleFilter, false);
            journal.addBoolParameter("useNonManifoldFilter", useNonManifoldFilter, false);
        },
        [&] {
            AlgoInterfaceImpl::crackEdges(occurrences, useAttributesFilter, useSharpEdgeFilter, sharpAngleFilter,
                                          useNonManifoldFilter);
        });
}

void mergeVertices(const CoreI::List<std::uint32_t>& occurrences, double maxDistance,
                   const PolygonalI::TopologyCategoryMask& mask) {
    CoreI::journalledEntry(
        "algo", "mergeVertices", {},
        [&](RepairJournal& journal) {
            recordRepairOccurrences(journal, occurrences);
            journal.addDoubleParameter("maxDistance", maxDistance, false);
            PolygonalI::recordTopologyCategoryMask(journal, "mask", mask.dimension, mask.connectivity, false);
        },
        [&] { AlgoInterfaceImpl::mergeVertices(occurrences, maxDistance, repairTopologyMaskOf(mask)); });
}

void sewBoundary(const CoreI::List<std::uint32_t>& occurrences, double maxDistance) {
    CoreI::journalledEntry(
        "algo", "sewBoundary", {},
        [&](RepairJournal& journal) {
            recordRepairOccurrences(journal, occurrences);
            journal.addDoubleParameter("maxDistance", maxDistance, false);
        },
        [&] { AlgoInterfaceImpl::sewBoundary(occurrences, maxDistance); });
}

void removeDegeneratedPolygons(const CoreI::List<std::uint32_t>& occurrences, double tolerance) {
    CoreI::journalledEntry(
        "algo", "removeDegeneratedPolygons", {},
        [&](RepairJournal& journal) {
            recordRepairOccurrences(journal, occurrences);
            journal.addDoubleParameter("tolerance", tolerance, false);
        },
        [&] { AlgoInterfaceImpl::removeDegeneratedPolygons(occurrences, tolerance); });
}

void removeMultiplePolygon(const CoreI::List<std::uint32_t>& occurrences) {
    occurrencesOnlyRepairEntry("removeMultiplePolygon", occurrences,
                               [&] { AlgoInterfaceImpl::removeMultiplePolygon(occurrences); });
}

void crackNonManifoldVertices(const CoreI::List<std::uint32_t>& occurrences) {
    occurrencesOnlyRepairEntry("crackNonManifoldVertices", occurrences,
                               [&] { AlgoInterfaceImpl::crackNonManifoldVertices(occurrences); });
}

void separateToManifold(const CoreI::List<std::uint32_t>& occurrences) {
    occurrencesOnlyRepairEntry("separateToManifold", occurrences,
                               [&] { AlgoInterfaceImpl::separateToManifold(occurrences); });
}

void moebiusCracker(const CoreI::List<std::uint32_t>& occurrences) {
    occurrencesOnlyRepairEntry("moebiusCracker", occurrences, [&] { AlgoInterfaceImpl::moebiusCracker(occurrences); });
}

void crackMoebiusStrips(const CoreI::List<std::uint32_t>& occurrences, std::int32_t maxEdgeCount) {
    CoreI::journalledEntry(
        "algo", "crackMoebiusStrips", {},
        [&](RepairJournal& journal) {
            recordRepairOccurrences(journal, occurrences);
            journal.addIntParameter("maxEdgeCount", maxEdgeCount, false);
        },
        [&] { AlgoInterfaceImpl::crackMoebiusStrips(occurrences, maxEdgeCount); });
}

void remeshSurfacicHoles(const CoreI::List<std::uint32_t>& occurrences, double maxDiameter) {
    CoreI::journalledEntry(
        "algo", "remeshSurfacicHoles", {},
        [&](RepairJournal& journal) {
            recordRepairOccurrences(journal, occurrences);
            journal.addDoubleParameter("maxDiameter", maxDiameter, false);
        },
        [&] { AlgoInterfaceImpl::remeshSurfacicHoles(occurrences, maxDiameter); });
}

bool checkTessellationFlags(const CoreI::List<std::uint32_t>& occurrences) {
    return CoreI::journalledEntry(
        "algo", "checkTessellationFlags", {},
        [&](RepairJournal& journal) { recordRepairOccurrences(journal, occurrences); },
        [&] { return AlgoInterfaceImpl::checkTessellationFlags(occurrences); });
}

void deleteFreeVertices(const CoreI::List<std::uint32_t>& occurrences) {
    occurrencesOnlyRepairEntry("deleteFreeVertices", occurrences,
                               [&] { AlgoInterfaceImpl::deleteFreeVertices(occurrences); });
}

void deleteLines(const CoreI::List<std::uint32_t>& occurrences) {
    occurrencesOnlyRepairEntry("deleteLines", occurrences, [&] { AlgoInterfaceImpl::deleteLines(occurrences); });
}

void deletePolygons(const CoreI::List<std::uint32_t>& occurrences) {
    occurrencesOnlyRepairEntry("deletePolygons", occurrences, [&] { AlgoInterfaceImpl::deletePolygons(occurrences); });
}

void invertOrientation(const CoreI::List<std::uint32_t>& occurrences) {
    occurrencesOnlyRepairEntry("invertOrientation", occurrences,
                               [&] { AlgoInterfaceImpl::invertOrientation(occurrences); });
}

} // namespace Ormel::AlgoI
