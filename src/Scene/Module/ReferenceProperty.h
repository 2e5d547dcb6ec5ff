#pragma once
// The property kind of a scene reference to another entity (an occurrence's
// material or prototype, a part's shapes): printed as the entity's id, "0"
// for none; streamed as an entity reference.

#include "Core/Entities/Entity.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Entities/PropertyHandle.h"
#include "Core/Persistence/Serializer.h"

#include <cstdint>
#include <string>

namespace Ormel::Scene {

// Reads the text form of a reference: leading blanks and '0' characters are
// skipped, the rest must be decimal digits up to the end and fit 32 bits.
// `id` is 0 when nothing is left after the skipped characters. False for an
// empty text, trailing characters or an overflow.
bool parseReferenceText(const std::string& text, std::uint32_t& id);

// `T` is the referenced class, `Code` the kind its entities must pass.
template <class T, std::int32_t Code, bool AllowNone = true> struct ReferenceProperty {
    using Value = T*;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::EntityReference;
    static constexpr std::int32_t secondInteger = Code;

    static std::string toString(const Value& value) {
        return std::to_string(value != nullptr ? value->getId() : 0u);
    }
    // 0 is none (refused when AllowNone is false); an id that names no
    // entity is none as well; an entity of another kind is refused.
    static bool fromString(const std::string& text, Value& value) {
        std::uint32_t id = 0;
        if (!parseReferenceText(text, id))
            return false;
        if (id == 0) {
            if (!AllowNone)
                return false;
            value = nullptr;
            return true;
        }
        Core::Entity* entity = Core::getEntity(id);
        if (entity == nullptr) {
            if (!AllowNone)
                return false;
            value = nullptr;
            return true;
        }
        if (!entity->isKindOf(Code))
            return false;
        T* typed = dynamic_cast<T*>(entity);
        if (typed == nullptr)
            return false;
        value = typed;
        return true;
    }
    static void write(Core::Serializer& serializer, const Value& value) { serializer.writeEntityRef(value); }
    static void read(Core::Serializer& serializer, Value& value) { serializer.readEntityRef(value); }
};

} // namespace Ormel::Scene
