#include "Scene/Components/VisualBehavior.h"

#include "Core/Exception.h"
#include "Core/Persistence/Serializer.h"

namespace Ormel::Scene {

namespace {

// A stream below the first version holds five bytes, one below the second
// six (without Outlined, the sixth being the selection tool's).
constexpr std::int32_t firstVersionWithSelectionTool = 19020000;
constexpr std::int32_t firstVersionWithOutlined = 20010000;

void readBehaviorByte(Core::Serializer& serializer, Core::InheritableBool& value) {
    value.read(serializer);
    if (value.code > Core::InheritableBool::Inherited)
        throw ExceptionCore("invalid visual behaviour value %u", "", "", 0,
                            static_cast<unsigned>(value.code));
}

} // namespace

void VisualBehavior::write(Core::Serializer& serializer) const {
    Component::write(serializer);
    cuttingPlaneSensitive.write(serializer);
    scaleSensitive.write(serializer);
    explodeViewSensitive.write(serializer);
    serializer.writeBool(isExplodeCenter);
    xRaySensitive.write(serializer);
    outlined.write(serializer);
    selectionToolSensitive.write(serializer);
}

void VisualBehavior::read(Core::Serializer& serializer) {
    Component::read(serializer);
    const std::int32_t version =
        serializer.hasFormatVersion() ? serializer.getFormatVersion() : firstVersionWithOutlined;
    readBehaviorByte(serializer, cuttingPlaneSensitive);
    readBehaviorByte(serializer, scaleSensitive);
    readBehaviorByte(serializer, explodeViewSensitive);
    serializer.readBool(isExplodeCenter);
    readBehaviorByte(serializer, xRaySensitive);
    outlined = Core::InheritableBool::False;
    selectionToolSensitive = Core::InheritableBool::Inherited;
    if (version >= firstVersionWithOutlined)
        readBehaviorByte(serializer, outlined);
    if (version >= firstVersionWithSelectionTool)
        readBehaviorByte(serializer, selectionToolSensitive);
}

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
