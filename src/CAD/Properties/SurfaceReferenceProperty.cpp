#include "CAD/Properties/SurfaceReferenceProperty.h"

#include "CAD/Module/TypeCodes.h"
#include "CAD/Surfaces/Surface.h"
#include "Core/Entities/EntityReference.h"

#include <charconv>
#include <cstdio>

namespace Ormel::CAD {

namespace {

// Leading blanks and zeros skipped, then a decimal id and nothing else.
bool parseSurfaceReferenceId(const std::string& text, std::uint64_t& id) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i == text.size())
        return false;
    while (i < text.size() && text[i] == '0')
        ++i;
    id = 0;
    if (i == text.size())
        return true;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data() + i, last, id, 10);
    return error == std::errc() && end == last;
}

} // namespace

std::string SurfaceReferenceProperty::toString(const Value& value) {
    if (value.surface == nullptr)
        return value.owner != nullptr ? "0" : "";
    char text[16];
    std::snprintf(text, sizeof text, "%u", value.surface->getId());
    return text;
}

bool SurfaceReferenceProperty::fromString(const std::string& text, Value& value) {
    std::uint64_t id = 0;
    if (!parseSurfaceReferenceId(text, id))
        return false;
    Core::Entity* entity = id == 0 || id > 0xffffffffu ? nullptr : Core::getEntity(static_cast<std::uint32_t>(id));
    if (entity == nullptr && value.owner == nullptr)
        return false;
    Surface* surface = nullptr;
    if (entity != nullptr) {
        if (!entity->isKindOf(TypeCode::Surface))
            return false;
        surface = Core::entityAs<Surface>(entity);
        if (surface == nullptr)
            return false;
    }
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
