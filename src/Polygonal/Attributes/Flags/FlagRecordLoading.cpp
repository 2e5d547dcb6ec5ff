#include "Polygonal/Attributes/Flags/FlagRecordLoading.h"

namespace Ormel::Polygonal {

Core::Mutex& flagRecordLoadMutex() {
    static Core::Mutex mutex;
    return mutex;
}

} // namespace Ormel::Polygonal
