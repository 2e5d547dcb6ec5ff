#pragma once
// Resolving the identifiers that scripts give to the scene entries: the
// entity of the expected class or ExceptionProductStructure with the
// message of the entry's own row ("%d" is the identifier received). Engine
// results become identifier lists.

#include "Core/CoreI/List.h"

#include <cstdint>
#include <vector>

namespace Ormel::Scene {
class Occurrence;
class Part;
} // namespace Ormel::Scene

namespace Ormel::SceneI {

// The occurrence named by `id`, else ExceptionProductStructure with
// `message`, which may hold one "%d" for the id.
Scene::Occurrence* occurrenceOrFail(std::uint32_t id, const char* message);
// "The given identifier (%d) is not a valid occurrence".
Scene::Occurrence* validOccurrence(std::uint32_t id);
Scene::Part* partOrFail(std::uint32_t id, const char* message);
// The part named by `id`, else null.
Scene::Part* findPart(std::uint32_t id);

std::vector<std::uint32_t> toIdVector(const CoreI::List<std::uint32_t>& ids);
CoreI::List<std::uint32_t> toIdList(const std::vector<Scene::Occurrence*>& occurrences);
CoreI::List<std::uint32_t> toIdList(const std::vector<std::uint32_t>& ids);

} // namespace Ormel::SceneI
