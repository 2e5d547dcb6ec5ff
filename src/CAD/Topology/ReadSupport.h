#pragma once
// Reading CAD collections: a count, then one 32-bit id per element, resolved
// into the slots of a vector. The ids are read first, as the stream delivers
// them, so a damaged count ends in a short-stream error instead of a huge
// reservation, and the slots handed to the resolver never move.

#include "Core/Entities/EntityReference.h"
#include "Core/Persistence/Serializer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Ormel::CAD {

template <class T> void readReferenceVector(Core::Serializer& serializer, std::vector<T*>& out) {
    std::vector<std::uint32_t> ids;
    for (std::uint64_t i = 0, count = serializer.readListCount(); i < count; ++i) {
        std::uint32_t id = 0;
        serializer.readUInt32(id);
        ids.push_back(id);
    }
    out.assign(ids.size(), nullptr);
    if (Core::Serializer::EntityResolver* resolver = serializer.getResolver())
        for (std::size_t i = 0; i < ids.size(); ++i)
            resolver->resolve(ids[i], out[i]);
}

template <class T> void writeReferenceVector(Core::Serializer& serializer, const std::vector<T*>& entities) {
    serializer.writeUInt64(entities.size());
    for (const T* entity : entities)
        serializer.writeEntityRef(entity);
}

template <class T> bool holdsNull(const std::vector<T*>& entities) {
    return std::find(entities.begin(), entities.end(), nullptr) != entities.end();
}

template <class T> bool holdsNull(const Core::LinkedList<T*>* list) {
    for (; list != nullptr; list = list->next)
        if (list->value == nullptr)
            return true;
    return false;
}

// Reads one reference and tells whether the stream named an entity.
template <class T> bool readNamedReference(Core::Serializer& serializer, T*& target) {
    std::uint32_t id = 0;
    serializer.readUInt32(id);
    target = nullptr;
    if (Core::Serializer::EntityResolver* resolver = serializer.getResolver())
        resolver->resolve(id, target);
    return id != 0;
}

} // namespace Ormel::CAD
