#include "CAD/Properties/CurveReferenceProperty.h"

#include "CAD/Curves/Curve.h"
#include "CAD/Module/TypeCodes.h"
#include "CAD/Properties/EntityReferenceText.h"
#include "Core/Entities/EntityReference.h"

#include <cstdio>

namespace Ormel::CAD {

std::string CurveReferenceProperty::toString(const Value& value) {
    if (value.curve == nullptr)
        return value.owner != nullptr ? "0" : "";
    char text[16];
    std::snprintf(text, sizeof text, "%u", value.curve->getId());
    return text;
}

bool CurveReferenceProperty::fromString(const std::string& text, Value& value) {
    std::uint64_t id = 0;
    if (!parseEntityReferenceId(text, id))
        return false;
    Core::Entity* entity = id == 0 || id > 0xffffffffu ? nullptr : Core::getEntity(static_cast<std::uint32_t>(id));
    if (entity == nullptr && value.owner == nullptr)
        return false;
    Curve* curve = nullptr;
    if (entity != nullptr) {
        if (!entity->isKindOf(TypeCode::Curve))
            return false;
        curve = Core::entityAs<Curve>(entity);
        if (curve == nullptr)
            return false;
    }
    return relinkCurve(value, curve);
}

void CurveReferenceProperty::write(Core::Serializer& serializer, const Value& value) {
    serializer.writeEntityRef(value.curve);
}

void CurveReferenceProperty::read(Core::Serializer& serializer, Value& value) {
    serializer.readEntityRef(value.curve);
}

bool relinkCurve(CurveLink& link, Curve* curve) {
    if (link.owner == nullptr) {
        link.curve = curve;
        return true;
    }
    if (curve == link.curve)
        return true;
    if (curve != nullptr && CADEntity::reaches(curve, link.owner))
        return false;
    if (curve != nullptr)
        curve->addReferencer(link.owner);
    if (link.curve != nullptr)
        link.curve->removeReferencer(link.owner);
    link.curve = curve;
    return true;
}

} // namespace Ormel::CAD
