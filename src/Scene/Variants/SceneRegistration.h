#pragma once
// Trees and variants read outside a project load join the scene once the
// whole stream has been read. The callbacks of one priority run in parallel;
// registrations go one at a time, so that the scene's lists and the
// delivery of the added messages see one registration at a time.

#include "Core/Threads/Mutex.h"

#include <cstdint>

namespace Ormel::Scene {

inline constexpr std::int32_t registrationPriority = 1500;

inline Core::Mutex& registrationMutex() {
    static Core::Mutex mutex;
    return mutex;
}

} // namespace Ormel::Scene
