#include "Scene/Components/VisualBehavior.h"

namespace Ormel::Scene {

Core::Entity* VisualBehavior::clone(Core::CloneMap&) const {
    auto* copy = new VisualBehavior();
    copy->cuttingPlaneSensitive = cuttingPlaneSensitive;
    copy->scaleSensitive = scaleSensitive;
    copy->explodeViewSensitive = explodeViewSensitive;
    copy->isExplodeCenter = isExplodeCenter;
    copy->xRaySensitive = xRaySensitive;
    copy->outlined = outlined;
    copy->selectionToolSensitive = selectionToolSensitive;
    return copy;
}

} // namespace Ormel::Scene
