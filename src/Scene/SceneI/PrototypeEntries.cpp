// The entries that read and set prototype links and instantiate a
// prototype's sub-tree. The occurrence keeps the instance lists in step
// with the links and refuses a chain that loops back to itself.

#include "Scene/SceneI/EntryFrame.h"
#include "Scene/SceneI/Lookups.h"
#include "Scene/Tree/Occurrence.h"

namespace Ormel::SceneI {

std::uint32_t getPrototype(std::uint32_t occurrence) {
    return sceneEntry(
        "getPrototype", [&](Journal& journal) { recordId(journal, "occurrence", occurrence); },
        [&] {
            const Scene::Occurrence* prototype = validOccurrence(occurrence)->getPrototype();
            return prototype != nullptr ? prototype->getId() : 0u;
        });
}

void setPrototype(std::uint32_t occurrence, std::uint32_t prototype) {
    sceneEntry(
        "setPrototype",
        [&](Journal& journal) {
            recordId(journal, "occurrence", occurrence);
            recordId(journal, "prototype", prototype);
        },
        [&] {
            Scene::Occurrence* instance = validOccurrence(occurrence);
            instance->setPrototype(validOccurrence(prototype));
        });
}

std::uint32_t prototypeSubTree(std::uint32_t prototype) {
    return sceneEntry(
        "prototypeSubTree", [&](Journal& journal) { recordId(journal, "prototype", prototype); },
        [&] { return Scene::Occurrence::createInstance(validOccurrence(prototype), "")->getId(); });
}

} // namespace Ormel::SceneI
