#include "View/Module/ViewStartup.h"

#include "Algo/API/VisibilityHooks.h"
#include "View/HiddenRemoval/HiddenOperations.h"

namespace Ormel::View {

void startViewModule() {
    Algo::VisibilityHooks& hooks = Algo::visibilityHooks();
    hooks.hiddenRemoval = &hiddenRemoval;
    hooks.hiddenRemovalCamera = &hiddenRemovalCamera;
    hooks.hiddenRemovalViewPoints = &hiddenRemovalViewPoints;
    hooks.smartHiddenRemoval = &smartHiddenRemoval;
    hooks.hiddenSelection = &hiddenSelection;
    hooks.smartHiddenSelection = &smartHiddenSelection;
    hooks.createVisibilityInformationFromViewPoints = &createVisibilityInformationFromViewPoints;
    hooks.smartHiddenCreateVisibilityInformation = &smartHiddenCreateVisibilityInformation;
    hooks.getHiddenOccurrences = &getHiddenOccurrences;
}

} // namespace Ormel::View
