// The "retrieve" auto value of retessellate: the tessellation parameters the
// selected parts were last tessellated with, when they all agree; otherwise
// the Medium preset with a message saying so.

#include "Core/CoreI/ApiEntry.h"
#include "Core/Logging/InterfaceLogger.h"
#include "Geom/Units.h"
#include "Glue/AlgoI.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/TypeCodes.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Tree/Occurrence.h"

#include <string>
#include <vector>

namespace Ormel::AlgoI {

namespace {

// The parameters every part under `ids` records, or null when a part records
// none, two parts differ or there is no part.
const Scene::TessellationParameters* agreedTessellationParameters(const CoreI::List<std::uint32_t>& ids) {
    const std::vector<Scene::Occurrence*> occurrences =
        Scene::collectPartOccurrences(std::vector<std::uint32_t>(ids.begin(), ids.end()));
    const Scene::TessellationParameters* agreed = nullptr;
    for (const Scene::Occurrence* occurrence : occurrences) {
        const auto* part = dynamic_cast<const Scene::Part*>(occurrence->getComponent(Scene::TypeCode::Part, true));
        const Scene::TessellationParameters* recorded = part != nullptr ? part->getTessellationParameters() : nullptr;
        if (recorded == nullptr || (agreed != nullptr && agreed->differs(*recorded)))
            return nullptr;
        agreed = recorded;
    }
    return agreed;
}

CoreI::StringPair retrievedPair(const char* key, const std::string& value) {
    return CoreI::StringPair(CoreI::String(key), CoreI::String(value));
}

std::string retrievedBool(bool value) {
    return value ? "True" : "False";
}

CoreI::AutoValueReturn retessellateProposal(const CoreI::List<std::uint32_t>& occurrences) {
    const Scene::TessellationParameters* agreed = agreedTessellationParameters(occurrences);
    // Default-made parameters are the Medium preset.
    const Scene::TessellationParameters medium;
    const Scene::TessellationParameters& values = agreed != nullptr ? *agreed : medium;
    using Journal = Core::InterfaceLogger;
    CoreI::AutoValueReturn proposal;
    proposal.values.allocate(9);
    proposal.values[0] = retrievedPair("maxSag", Journal::doubleText(values.maxSag));
    proposal.values[1] = retrievedPair("maxLength", Journal::doubleText(values.maxLength));
    proposal.values[2] = retrievedPair("maxAngle", Journal::doubleText(Geom::Angle::toDegrees(values.maxAngle)));
    proposal.values[3] = retrievedPair("createNormals", retrievedBool(values.createNormals));
    proposal.values[4] = retrievedPair("uvMode", std::to_string(values.uvMode));
    proposal.values[5] = retrievedPair("uvChannel", std::to_string(values.uvChannel));
    proposal.values[6] = retrievedPair("uvPadding", Journal::doubleText(values.uvPadding));
    proposal.values[7] = retrievedPair("createTangents", retrievedBool(values.createTangents));
    proposal.values[8] = retrievedPair("createFreeEdges", retrievedBool(values.createFreeEdges));
    if (agreed == nullptr)
        proposal.message = CoreI::String("Parts from the selection were not initially tessellated with the same "
                                         "parameters values.\nSo parameters are set with their default values "
                                         "(Medium preset)");
    return proposal;
}

} // namespace

CoreI::AutoValueReturn getAutoValuesForretessellateUsingretrieve(const CoreI::List<std::uint32_t>& occurrences,
                                                                 double, double, double, bool, std::int32_t,
                                                                 std::int32_t, double, bool, bool) {
    return CoreI::unjournalledEntry([&] { return retessellateProposal(occurrences); });
}

} // namespace Ormel::AlgoI
