#include "Scene/SceneI/Lookups.h"

#include "Core/Entities/Entity.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/ExceptionProductStructure.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Tree/Occurrence.h"

namespace Ormel::SceneI {

Scene::Occurrence* occurrenceOrFail(std::uint32_t id, const char* message) {
    Scene::Occurrence* occurrence = Scene::getOccurrence(id);
    if (occurrence == nullptr)
        throw ExceptionProductStructure(message, "", "", 0, static_cast<int>(id));
    return occurrence;
}

Scene::Occurrence* validOccurrence(std::uint32_t id) {
    return occurrenceOrFail(id, "The given identifier (%d) is not a valid occurrence");
}

Scene::Part* findPart(std::uint32_t id) {
    return dynamic_cast<Scene::Part*>(Core::getEntity(id));
}

Scene::Part* partOrFail(std::uint32_t id, const char* message) {
    Scene::Part* part = findPart(id);
    if (part == nullptr)
        throw ExceptionProductStructure(message, "", "", 0, static_cast<int>(id));
    return part;
}

std::vector<std::uint32_t> toIdVector(const CoreI::List<std::uint32_t>& ids) {
    return std::vector<std::uint32_t>(ids.begin(), ids.end());
}

CoreI::List<std::uint32_t> toIdList(const std::vector<Scene::Occurrence*>& occurrences) {
    CoreI::List<std::uint32_t> ids;
    ids.allocate(occurrences.size());
    for (std::size_t i = 0; i < occurrences.size(); ++i)
        ids[i] = occurrences[i] != nullptr ? occurrences[i]->getId() : 0u;
    return ids;
}

CoreI::List<std::uint32_t> toIdList(const std::vector<std::uint32_t>& ids) {
    return CoreI::List<std::uint32_t>(ids);
}

} // namespace Ormel::SceneI
