// The journalled entries of the quadric decimations and of the normal and
// tangent functions.

#include "Algo/API/EntryChecks.h"
#include "Algo/Framework/ExceptionAlgo.h"
#include "Algo/Module/AlgoInterfaceImpl.h"
#include "Core/CoreI/ApiEntry.h"
#include "Glue/AlgoI.h"

namespace Ormel::AlgoI {

namespace {

using DecimationJournal = Core::InterfaceLogger;

void recordDecimationOccurrences(DecimationJournal& journal, const CoreI::List<std::uint32_t>& occurrences) {
    journal.addUIntListParameter("occurrences", occurrences, true);
}

// The five relative weights of the quadric decimations, in description order.
void recordQuadricWeights(DecimationJournal& journal, double boundaryWeight, double normalWeight, double UVWeight,
                          double sharpNormalWeight, double UVSeamWeight) {
    journal.addDoubleParameter("boundaryWeight", boundaryWeight, false);
    journal.addDoubleParameter("normalWeight", normalWeight, false);
    journal.addDoubleParameter("UVWeight", UVWeight, false);
    journal.addDoubleParameter("sharpNormalWeight", sharpNormalWeight, false);
    journal.addDoubleParameter("UVSeamWeight", UVSeamWeight, false);
}

} // namespace

void decimateEdgeCollapse(const CoreI::List<std::uint32_t>& occurrences, double surfacicTolerance,
                          double boundaryWeight, double normalWeight, double UVWeight, double sharpNormalWeight,
                          double UVSeamWeight, double normalMaxDeviation, bool forbidUVOverlaps, double UVMaxDeviation,
                          double UVSeamMaxDeviation, bool protectTopology) {
    CoreI::journalledEntry(
        "algo", "decimateEdgeCollapse", {},
        [&](DecimationJournal& journal) {
            recordDecimationOccurrences(journal, occurrences);
            journal.addDoubleParameter("surfacicTolerance", surfacicTolerance, false);
            recordQuadricWeights(journal, boundaryWeight, normalWeight, UVWeight, sharpNormalWeight, UVSeamWeight);
            journal.addDoubleParameter("normalMaxDeviation", normalMaxDeviation, false);
            journal.addBoolParameter("forbidUVOverlaps", forbidUVOverlaps, false);
            journal.addDoubleParameter("UVMaxDeviation", UVMaxDeviation, false);
            journal.addDoubleParameter("UVSeamMaxDeviation", UVSeamMaxDeviation, false);
            journal.addBoolParameter("protectTopology", protectTopology, false);
        },
        [&] {
            AlgoInterfaceImpl::decimateEdgeCollapse(occurrences, surfacicTolerance, boundaryWeight, normalWeight,
                                                    UVWeight, sharpNormalWeight, UVSeamWeight, normalMaxDeviation,
                                                    forbidUVOverlaps, UVMaxDeviation, UVSeamMaxDeviation,
                                                    protectTopology);
        });
}

namespace {

// The select's journal text: ["triangleCount", n] or ["ratio", r].
std::string decimationTargetText(const DecimateOptionsSelector& target, DecimationJournal::TextStyle style) {
    if (target.kind == 1)
        return "[\"triangleCount\", " + std::to_string(target.triangleCount) + "]";
    if (target.kind == 2)
        return "[\"ratio\", " + DecimationJournal::doubleText(target.ratio, style) + "]";
    return "[]";
}

// A select with no alternative chosen (a misspelt name) or a negative target
// would otherwise aim every mesh at 0 triangles.
DecimateTarget checkedDecimationTarget(const DecimateOptionsSelector& target) {
    DecimateTarget checked;
    switch (target.kind) {
    case 1:
        if (target.triangleCount < 0)
            throw Algo::ExceptionAlgo("TargetStrategy triangleCount must not be negative (%d)", "", "", 0,
                                      target.triangleCount);
        checked._type = DecimateTarget::TRIANGLECOUNT;
        checked.triangleCount = target.triangleCount;
        return checked;
    case 2:
        if (!(target.ratio >= 0))
            throw Algo::ExceptionAlgo("TargetStrategy ratio must not be negative (%g)", "", "", 0, target.ratio);
        checked._type = DecimateTarget::RATIO;
        checked.ratio = target.ratio;
        return checked;
    default:
        throw Algo::ExceptionAlgo("TargetStrategy names no target: choose \"triangleCount\" or \"ratio\"", "", "",
                                  0);
    }
}

} // namespace

void decimateTarget(const CoreI::List<std::uint32_t>& occurrences, const DecimateOptionsSelector& TargetStrategy,
                    double boundaryWeight, double normalWeight, double UVWeight, double sharpNormalWeight,
                    double UVSeamWeight, bool forbidUVFoldovers, bool protectTopology) {
    CoreI::journalledEntry(
        "algo", "decimateTarget", {},
        [&](DecimationJournal& journal) {
            recordDecimationOccurrences(journal, occurrences);
            journal.addFormattedParameter("TargetStrategy", false, [&](DecimationJournal::TextStyle style) {
                return decimationTargetText(TargetStrategy, style);
            });
            recordQuadricWeights(journal, boundaryWeight, normalWeight, UVWeight, sharpNormalWeight, UVSeamWeight);
            journal.addBoolParameter("forbidUVFoldovers", forbidUVFoldovers, false);
            journal.addBoolParameter("protectTopology", protectTopology, false);
        },
        [&] {
            AlgoInterfaceImpl::decimateTarget(occurrences, checkedDecimationTarget(TargetStrategy), boundaryWeight,
                                              normalWeight, UVWeight, sharpNormalWeight, UVSeamWeight,
                                              forbidUVFoldovers, protectTopology);
        });
}

void decimateTargetLODChain(const CoreI::List<std::uint32_t>& occurrences,
                            const CoreI::List<std::int32_t>& targetTriangleCounts, bool useVertexWeigths,
                            double boundaryWeight, double normalWeight, double UVWeight, double sharpNormalWeight,
                            double UVSeamWeight, bool forbidUVFoldovers, bool protectTopology) {
    CoreI::journalledEntry(
        "algo", "decimateTargetLODChain", {},
        [&](DecimationJournal& journal) {
            recordDecimationOccurrences(journal, occurrences);
            journal.addIntListParameter("targetTriangleCounts", targetTriangleCounts, false);
            journal.addBoolParameter("useVertexWeigths", useVertexWeigths, false);
            recordQuadricWeights(journal, boundaryWeight, normalWeight, UVWeight, sharpNormalWeight, UVSeamWeight);
            journal.addBoolParameter("forbidUVFoldovers", forbidUVFoldovers, false);
            journal.addBoolParameter("protectTopology", protectTopology, false);
        },
        [&] {
            checkTargetTriangleCounts(targetTriangleCounts);
            AlgoInterfaceImpl::decimateTargetLODChain(occurrences, targetTriangleCounts, useVertexWeigths,
                                                      boundaryWeight, normalWeight, UVWeight, sharpNormalWeight,
                                                      UVSeamWeight, forbidUVFoldovers, protectTopology);
        });
}

void createNormals(const CoreI::List<std::uint32_t>& occurrences, double sharpEdge, bool override,
                   bool useAreaWeighting) {
    CoreI::journalledEntry(
        "algo", "createNormals", {},
        [&](DecimationJournal& journal) {
            recordDecimationOccurrences(journal, occurrences);
            journal.addDoubleParameter("sharpEdge", sharpEdge, false);
            journal.addBoolParameter("override", override, false);
            journal.addBoolParameter("useAreaWeighting", useAreaWeighting, false);
        },
        [&] { AlgoInterfaceImpl::createNormals(occurrences, sharpEdge, override, useAreaWeighting); });
}

void createTangents(const CoreI::List<std::uint32_t>& occurrences, double sharpEdge, std::int32_t uvChannel,
                    bool override) {
    CoreI::journalledEntry(
        "algo", "createTangents", {},
        [&](DecimationJournal& journal) {
            recordDecimationOccurrences(journal, occurrences);
            journal.addDoubleParameter("sharpEdge", sharpEdge, false);
            journal.addIntParameter("uvChannel", uvChannel, false);
            journal.addBoolParameter("override", override, false);
        },
        [&] { AlgoInterfaceImpl::createTangents(occurrences, sharpEdge, uvChannel, override); });
}

void deleteNormals(const CoreI::List<std::uint32_t>& occurrences) {
    CoreI::journalledEntry(
        "algo", "deleteNormals", {}, [&](DecimationJournal& journal) { recordDecimationOccurrences(journal, occurrences); },
        [&] { AlgoInterfaceImpl::deleteNormals(occurrences); });
}

void orientNormals(const CoreI::List<std::uint32_t>& occurrences) {
    CoreI::journalledEntry(
        "algo", "orientNormals", {}, [&](DecimationJournal& journal) { recordDecimationOccurrences(journal, occurrences); },
        [&] { AlgoInterfaceImpl::orientNormals(occurrences); });
}

void repairNullNormals(const CoreI::List<std::uint32_t>& occurrences) {
    CoreI::journalledEntry(
        "algo", "repairNullNormals", {},
        [&](DecimationJournal& journal) { recordDecimationOccurrences(journal, occurrences); },
        [&] { AlgoInterfaceImpl::repairNullNormals(occurrences); });
}

} // namespace Ormel::AlgoI
