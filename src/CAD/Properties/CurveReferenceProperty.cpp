#include "CAD/Properties/CurveReferenceProperty.h"

#include "CAD/Curves/Curve.h"
#include "CAD/Module/TypeCodes.h"
#include "CAD/Properties/EntityReferenceText.h"

namespace Ormel::CAD {

std::string CurveReferenceProperty::toString(const Value& value) {
    return referenceIdText(value.curve, value.owner != nullptr);
}

bool CurveReferenceProperty::fromString(const std::string& text, Value& value) {
    Curve* curve = nullptr;
    if (!referencedEntity(text, value.owner != nullptr, TypeCode::Curve, curve))
        return false;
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
