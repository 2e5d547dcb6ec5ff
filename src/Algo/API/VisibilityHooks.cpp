#include "Algo/API/VisibilityHooks.h"

namespace Ormel::Algo {

VisibilityHooks& visibilityHooks() {
    static VisibilityHooks hooks;
    return hooks;
}

} // namespace Ormel::Algo
