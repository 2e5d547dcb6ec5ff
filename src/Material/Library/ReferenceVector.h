#pragma once
// Lists of entity references in project files: the count (32-bit before
// format version 20000011, 64-bit after), then one 32-bit id per entry. The
// pointers are filled in as the load resolves its references, so they live
// in a deque, whose elements never move.

#include "Core/Entities/EntityReference.h"
#include "Core/Persistence/Serializer.h"

#include <cstdint>
#include <deque>

namespace Ormel::Mtl {

// Reads entry by entry: a damaged count fails at the end of the stream with
// the serializer's message, without reserving anything for it.
template <class T> void readReferenceDeque(Core::Serializer& serializer, std::deque<T*>& references) {
    for (std::uint64_t left = serializer.readListCount(); left != 0; --left) {
        references.push_back(nullptr);
        serializer.readEntityRef(references.back());
    }
}

} // namespace Ormel::Mtl
