#pragma once
// The text of the CAD entity-reference properties: leading blanks and
// leading zeros skipped (010 is 10, never an octal 8), then a decimal id and
// nothing else. For an owner's property 0 and an id of no entity name no
// entity; for a detached value they fail. An entity of another kind always
// fails.

#include "Core/Entities/Entity.h"
#include "Core/Entities/EntityReference.h"

#include <cstdint>
#include <string>

namespace Ormel::CAD {

// False when the text is not an id.
bool parseEntityReferenceId(const std::string& text, std::uint64_t& id);

// The id text of `entity`: "0" for none on an owner's property, "" for none
// on a detached value.
std::string referenceIdText(const Core::Entity* entity, bool owned);

// The entity of kind `kind` that `text` names (null for none), or false by
// the rules above.
template <class T> bool referencedEntity(const std::string& text, bool owned, std::int32_t kind, T*& result) {
    std::uint64_t id = 0;
    if (!parseEntityReferenceId(text, id))
        return false;
    Core::Entity* entity = id == 0 || id > 0xffffffffu ? nullptr : Core::getEntity(static_cast<std::uint32_t>(id));
    if (entity == nullptr) {
        result = nullptr;
        return owned;
    }
    if (!entity->isKindOf(kind))
        return false;
    result = Core::entityAs<T>(entity);
    return result != nullptr;
}

} // namespace Ormel::CAD
