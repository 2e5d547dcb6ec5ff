#include "CAD/Properties/SurfaceReferenceProperty.h"

#include "CAD/Module/TypeCodes.h"
#include "CAD/Properties/EntityReferenceText.h"
#include "CAD/Surfaces/Surface.h"

namespace Ormel::CAD {

std::string SurfaceReferenceProperty::toString(const Value& value) {
    return referenceIdText(value.surface, value.owner != nullptr);
}

bool SurfaceReferenceProperty::fromString(const std::string& text, Value& value) {
    Surface* surface = nullptr;
    if (!referencedEntity(text, value.owner != nullptr, TypeCode::Surface, surface))
        return false;
    relinkSurface(value, surface);
    return true;
}

void SurfaceReferenceProperty::write(Core::Serializer& serializer, const Value& value) {
    serializer.writeEntityRef(value.surface);
}

void SurfaceReferenceProperty::read(Core::Serializer& serializer, Value& value) {
    serializer.readEntityRef(value.surface);
}

void relinkSurface(SurfaceLink& link, Surface* surface) {
    if (link.owner == nullptr || surface == link.surface) {
        link.surface = surface;
        return;
    }
    if (surface != nullptr)
        surface->addReferencer(link.owner);
    if (link.surface != nullptr)
        link.surface->removeReferencer(link.owner);
    link.surface = surface;
}

} // namespace Ormel::CAD
