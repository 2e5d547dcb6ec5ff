// The journalled entries of the algo scripting functions built so far: each
// records its call and parameters in the call journal, starts it, hands its
// arguments unchanged to the implementation and turns engine errors into
// interface errors with their message.

#include "Algo/API/AlgoEnumerations.h"
#include "Algo/Module/AlgoInterfaceImpl.h"
#include "Core/CoreI/ApiEntry.h"
#include "Glue/AlgoI.h"

namespace Ormel::AlgoI {

namespace {

using AlgoJournal = Core::InterfaceLogger;

// The tessellation parameters shared by tessellate and retessellate, in
// description order.
void recordTessellationParameters(AlgoJournal& journal, const CoreI::List<std::uint32_t>& occurrences, double maxSag,
                                  double maxLength, double maxAngle, bool createNormals, std::int32_t uvMode,
                                  std::int32_t uvChannel, double uvPadding, bool createTangents,
                                  bool createFreeEdges) {
    journal.addUIntListParameter("occurrences", occurrences, true);
    journal.addDoubleParameter("maxSag", maxSag, false);
    journal.addDoubleParameter("maxLength", maxLength, false);
    journal.addDoubleParameter("maxAngle", maxAngle, false);
    journal.addBoolParameter("createNormals", createNormals, false);
    addEnumParameter(journal, "uvMode", AlgoEnum::UVGenerationMode, uvMode);
    journal.addIntParameter("uvChannel", uvChannel, false);
    journal.addDoubleParameter("uvPadding", uvPadding, false);
    journal.addBoolParameter("createTangents", createTangents, false);
    journal.addBoolParameter("createFreeEdges", createFreeEdges, false);
}

} // namespace

void tessellate(const CoreI::List<std::uint32_t>& occurrences, double maxSag, double maxLength, double maxAngle,
                bool createNormals, std::int32_t uvMode, std::int32_t uvChannel, double uvPadding,
                bool createTangents, bool createFreeEdges, bool keepBRepShape, bool overrideExistingTessellation) {
    CoreI::journalledEntry(
        "algo", "tessellate", {},
        [&](AlgoJournal& journal) {
            recordTessellationParameters(journal, occurrences, maxSag, maxLength, maxAngle, createNormals, uvMode,
                                         uvChannel, uvPadding, createTangents, createFreeEdges);
            journal.addBoolParameter("keepBRepShape", keepBRepShape, false);
            journal.addBoolParameter("overrideExistingTessellation", overrideExistingTessellation, false);
        },
        [&] {
            AlgoInterfaceImpl::tessellate(occurrences, maxSag, maxLength, maxAngle, createNormals,
                                          checkedEnumValue(AlgoEnum::UVGenerationMode, uvMode), uvChannel,
                                          uvPadding, createTangents, createFreeEdges, keepBRepShape,
                                          overrideExistingTessellation);
        });
}

void retessellate(const CoreI::List<std::uint32_t>& occurrences, double maxSag, double maxLength, double maxAngle,
                  bool createNormals, std::int32_t uvMode, std::int32_t uvChannel, double uvPadding,
                  bool createTangents, bool createFreeEdges) {
    CoreI::journalledEntry(
        "algo", "retessellate", {},
        [&](AlgoJournal& journal) {
            recordTessellationParameters(journal, occurrences, maxSag, maxLength, maxAngle, createNormals, uvMode,
                                         uvChannel, uvPadding, createTangents, createFreeEdges);
        },
        [&] {
            AlgoInterfaceImpl::retessellate(occurrences, maxSag, maxLength, maxAngle, createNormals,
                                            checkedEnumValue(AlgoEnum::UVGenerationMode, uvMode), uvChannel,
                                            uvPadding, createTangents, createFreeEdges);
        });
}

void decimate(const CoreI::List<std::uint32_t>& occurrences, double surfacicTolerance, double lineicTolerance,
              double normalTolerance, double texCoordTolerance, bool releaseConstraintOnSmallArea) {
    CoreI::journalledEntry(
        "algo", "decimate", {},
        [&](AlgoJournal& journal) {
            journal.addUIntListParameter("occurrences", occurrences, true);
            journal.addDoubleParameter("surfacicTolerance", surfacicTolerance, false);
            journal.addDoubleParameter("lineicTolerance", lineicTolerance, false);
            journal.addDoubleParameter("normalTolerance", normalTolerance, false);
            journal.addDoubleParameter("texCoordTolerance", texCoordTolerance, false);
            journal.addBoolParameter("releaseConstraintOnSmallArea", releaseConstraintOnSmallArea, false);
        },
        [&] {
            AlgoInterfaceImpl::decimate(occurrences, surfacicTolerance, lineicTolerance, normalTolerance,
                                        texCoordTolerance, releaseConstraintOnSmallArea);
        });
}

} // namespace Ormel::AlgoI
