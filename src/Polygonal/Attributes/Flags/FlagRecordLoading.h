#pragma once
// The lock under which flag attributes link the elements they read once a
// load is done (the after-load callbacks of all attributes run in parallel).

#include "Core/Threads/Mutex.h"

namespace Ormel::Polygonal {

Core::Mutex& flagRecordLoadMutex();

} // namespace Ormel::Polygonal
