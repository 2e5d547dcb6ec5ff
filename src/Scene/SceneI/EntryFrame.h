#pragma once
// The frame of every scene entry: the call journal of module "scene" with
// an undo step, the parameters recorded in description order, the
// operation, and engine errors handed to the script with their message.

#include "Core/CoreI/ApiEntry.h"
#include "Scene/SceneI/JournalTexts.h"

namespace Ormel::SceneI {

template <typename Record, typename Body>
auto sceneEntry(const char* function, Record&& record, Body&& body) {
    return CoreI::journalledEntry("scene", function, {}, std::forward<Record>(record),
                                  std::forward<Body>(body));
}

} // namespace Ormel::SceneI
