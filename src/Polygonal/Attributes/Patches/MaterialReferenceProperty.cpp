#include "Polygonal/Attributes/Patches/MaterialReferenceProperty.h"

#include "Core/Entities/EntityReference.h"
#include "Core/Persistence/Serializer.h"
#include "Material/Material.h"

#include <charconv>

namespace Ormel::Polygonal {

std::string MaterialReferenceProperty::toString(const Value& value) {
    return std::to_string(value != nullptr ? value->getId() : 0u);
}

bool MaterialReferenceProperty::fromString(const std::string& text, Value& value) {
    const std::size_t start = text.find_first_not_of(" \t");
    const std::size_t digits = start == std::string::npos ? text.size() : text.find_first_not_of('0', start);
    std::uint32_t id = 0;
    if (digits != std::string::npos && digits < text.size()) {
        const char* end = text.data() + text.size();
        const auto [last, error] = std::from_chars(text.data() + digits, end, id);
        if (error != std::errc() || last != end)
            return false;
    }
    Core::Entity* entity = id != 0 ? Core::getEntity(id) : nullptr;
    if (id != 0 && (entity == nullptr || !entity->isKindOf(secondInteger)))
        return false;
    value = static_cast<Mtl::Material*>(entity);
    return true;
}

void MaterialReferenceProperty::write(Core::Serializer& serializer, const Value& value) {
    serializer.writeEntityRef(value);
}

void MaterialReferenceProperty::read(Core::Serializer& serializer, Value& value) {
    value = nullptr;
    serializer.readEntityRef(value);
}

} // namespace Ormel::Polygonal
