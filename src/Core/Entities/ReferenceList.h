#pragma once
// Pooled singly linked lists as the mesh attributes store them: a list is a
// pointer to its first node, none when empty. Mesh attributes keep lists of
// references to mesh elements, and per-vertex normals with several values keep
// a list of polygon groups, each a list of elements sharing one normal. Both
// are read from streams by the serializer (readElementReferenceList,
// readPolygonGroupList, defined here).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core/Memory/Allocator.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Persistence/Serializer.h"

namespace Ormel::Polygonal {
class Element;
} // namespace Ormel::Polygonal

namespace Ormel::Core {

// One node: its value, then the next node.
template <typename T> class LinkedList {
public:
    LinkedList() = default;
    explicit LinkedList(T value) : value(static_cast<T&&>(value)) {}
    LinkedList(const LinkedList&) = delete;
    LinkedList& operator=(const LinkedList&) = delete;
    // Leaves the following nodes alone: whole lists go through
    // clearLinkedList, which does not recurse.
    ~LinkedList() = default;

    T value{};
    LinkedList* next = nullptr;

    ORMEL_POOLED_ALLOCATION(LinkedList)
};

// Destroys every node of the list and leaves it empty.
template <typename T> void clearLinkedList(LinkedList<T>*& head) noexcept {
    LinkedList<T>* node = head;
    head = nullptr;
    while (node != nullptr) {
        LinkedList<T>* next = node->next;
        delete node;
        node = next;
    }
}

template <typename T> std::size_t linkedListSize(const LinkedList<T>* head) noexcept {
    std::size_t size = 0;
    for (; head != nullptr; head = head->next)
        ++size;
    return size;
}

// Puts value at the front of the list.
template <typename T> void pushLinkedList(LinkedList<T>*& head, T value) {
    auto* node = new LinkedList<T>(static_cast<T&&>(value));
    node->next = head;
    head = node;
}

// Removes the first node holding value, if any.
template <typename T> void removeFromLinkedList(LinkedList<T>*& head, const T& value) noexcept {
    for (LinkedList<T>** link = &head; *link != nullptr; link = &(*link)->next) {
        if ((*link)->value == value) {
            LinkedList<T>* node = *link;
            *link = node->next;
            delete node;
            return;
        }
    }
}

// The values of the list, front first.
template <typename T> std::vector<T> linkedListValues(const LinkedList<T>* head) {
    std::vector<T> values;
    for (; head != nullptr; head = head->next)
        values.push_back(head->value);
    return values;
}

// A group of polygons around a vertex that share one value (a normal, for
// the normal attribute). The group owns its element list.
template <typename V, typename E = Polygonal::Element> struct PolygonGroupValue {
    PolygonGroupValue() = default;
    PolygonGroupValue(const PolygonGroupValue&) = delete;
    PolygonGroupValue& operator=(const PolygonGroupValue&) = delete;
    ~PolygonGroupValue() { clearLinkedList(elements); }

    LinkedList<E*>* elements = nullptr;
    V value{};
};

template <typename T>
void Serializer::buildReferenceList(const uint32_t* ids, size_t count, LinkedList<T*>*& list) {
    // Each node is linked before its reference is resolved, so that a
    // waiting record always points into a node the list owns.
    LinkedList<T*>** link = &list;
    for (size_t i = 0; i < count; ++i) {
        auto* node = new LinkedList<T*>();
        *link = node;
        link = &node->next;
        if (resolver_ != nullptr)
            resolver_->resolve(ids[i], node->value);
    }
}

template <typename T> Serializer& Serializer::readElementReferenceList(LinkedList<T*>*& list) {
    const uint64_t count = readListCount();
    clearLinkedList(list);
    if (count == 0)
        return *this;
    // Every id is read before anything is resolved: a stream that runs dry
    // leaves no record waiting in a list that is then thrown away.
    std::vector<uint32_t> ids;
    readEntityIds(count, ids);
    buildReferenceList(ids.data(), ids.size(), list);
    return *this;
}

template <typename T> Serializer& Serializer::readEntityRefList(LinkedList<T*>*& list) {
    return readElementReferenceList(list);
}

template <typename V, typename E>
Serializer& Serializer::readPolygonGroupList(LinkedList<PolygonGroupValue<V, E>>*& list) {
    const uint64_t count = readListCount();
    clearLinkedList(list);
    if (count == 0)
        return *this;
    struct Group {
        size_t firstId;
        size_t idCount;
        float value[3];
    };
    // A group takes at least 16 bytes of the stream, so these grow no faster
    // than the stream delivers.
    std::vector<Group> groups;
    std::vector<uint32_t> ids;
    for (uint64_t i = 0; i < count; ++i) {
        Group group{ids.size(), 0, {0.0f, 0.0f, 0.0f}};
        readEntityIds(readListCount(), ids);
        group.idCount = ids.size() - group.firstId;
        readFloat(group.value[0]).readFloat(group.value[1]).readFloat(group.value[2]);
        groups.push_back(group);
    }
    LinkedList<PolygonGroupValue<V, E>>** link = &list;
    for (const Group& group : groups) {
        auto* node = new LinkedList<PolygonGroupValue<V, E>>();
        *link = node;
        link = &node->next;
        node->value.value = V{group.value[0], group.value[1], group.value[2]};
        buildReferenceList(ids.data() + group.firstId, group.idCount, node->value.elements);
    }
    return *this;
}


} // namespace Ormel::Core
