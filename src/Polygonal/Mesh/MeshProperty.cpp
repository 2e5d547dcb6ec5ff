#include "Polygonal/Mesh/MeshProperty.h"

#include "Core/Entities/EntityReference.h"
#include "Core/Persistence/Serializer.h"

#include <cstddef>

namespace Ormel::Polygonal {

std::string Mesh::Property::toString(const Value& value) {
    return value != nullptr ? std::to_string(value->getId()) : std::string();
}

bool Mesh::Property::fromString(const std::string& text, Value& value) {
    std::size_t position = 0;
    while (position < text.size() && (text[position] == ' ' || text[position] == '\t'))
        ++position;
    while (position < text.size() && text[position] == '0')
        ++position;
    std::uint64_t id = 0;
    for (; position < text.size(); ++position) {
        const char digit = text[position];
        if (digit < '0' || digit > '9')
            return false;
        id = id * 10 + static_cast<std::uint64_t>(digit - '0');
        if (id > UINT32_MAX)
            return false;
    }
    Core::Entity* entity = id != 0 ? Core::getEntity(static_cast<std::uint32_t>(id)) : nullptr;
    if (entity != nullptr && !entity->isKindOf(TypeCode::Mesh))
        return false;
    value = static_cast<Mesh*>(entity);
    return true;
}

void Mesh::Property::write(Core::Serializer& serializer, const Value& value) {
    serializer.writeEntityRef(value);
}

void Mesh::Property::read(Core::Serializer& serializer, Value& value) {
    value = nullptr;
    serializer.readEntityRef(value);
}

} // namespace Ormel::Polygonal
