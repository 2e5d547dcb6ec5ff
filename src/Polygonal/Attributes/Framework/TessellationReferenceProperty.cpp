#include "Polygonal/Attributes/Framework/TessellationReferenceProperty.h"

#include "Core/Entities/Entity.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Persistence/Serializer.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <limits>

namespace Ormel::Polygonal {

std::string TessellationReferenceProperty::toString(const Value& value) {
    return std::to_string(value != nullptr ? value->getId() : 0u);
}

bool TessellationReferenceProperty::fromString(const std::string& text, Value& value) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    while (i < text.size() && text[i] == '0')
        ++i;
    std::uint64_t id = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        id = id * 10 + static_cast<std::uint64_t>(c - '0');
        if (id > std::numeric_limits<std::uint32_t>::max())
            return false;
    }
    if (id == 0) {
        value = nullptr;
        return true;
    }
    Core::Entity* entity = Core::getEntity(static_cast<std::uint32_t>(id));
    if (entity == nullptr || !entity->isKindOf(TypeCode::Tessellation))
        return false;
    value = static_cast<Tessellation*>(entity);
    return true;
}

void TessellationReferenceProperty::write(Core::Serializer& serializer, const Value& value) {
    serializer.writeEntityRef(value);
}

void TessellationReferenceProperty::read(Core::Serializer& serializer, Value& value) {
    serializer.readEntityRef(value);
}

} // namespace Ormel::Polygonal
