#pragma once
// The records a corner attribute hangs on a vertex:
// - Uninitialized: the vertex has a record but no value yet;
// - Unique: every corner at the vertex has the one value;
// - Multiple: groups of polygons, each with the value its polygons' corners
//   share; a group that lists no polygon is the default group, whose value
//   holds for every polygon that no other group lists.
// Saved as a tag byte (1, 2, 3) and the record's contents.

#include "Core/Entities/EntityReference.h"
#include "Core/Entities/ReferenceList.h"
#include "Core/Memory/Allocator.h"
#include "Core/Persistence/Serializer.h"
#include "Polygonal/Attributes/Corner/CornerValueTypes.h"
#include "Polygonal/Attributes/Framework/TessellationPolyVertexFieldAttribute.h"
#include "Polygonal/Elements/Element.h"
#include "Polygonal/ExceptionPolygonal.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Ormel::Polygonal {

template <class T> class TessellationPolyVertexFieldAttributeTemplate;

// What every corner record of value type T answers.
template <class T> class PolyVertexFieldAttributeTemplate : public FieldPolyVertexAttribute {
public:
    enum Tag : std::uint8_t { UninitializedTag = 1, UniqueTag = 2, MultipleTag = 3 };
    using Group = Core::PolygonGroupValue<T>;
    using GroupNode = Core::LinkedList<Group>;

    explicit PolyVertexFieldAttributeTemplate(TessellationFieldAttribute* owner) : FieldPolyVertexAttribute(owner) {}

    // Corner records are never copied to another attribute record by record:
    // their values are copied corner by corner.
    FieldElementAttribute* cloneFor(TessellationFieldAttribute*) const override { return nullptr; }
    void write(Core::Serializer& serializer) const override {
        serializer.writeUInt8(tag());
        writeContents(serializer);
    }

    virtual Tag tag() const = 0;
    // The value of the polygon's corner; ExceptionPolygonal "uninitialized
    // attribute" for a record without value. The reference designates the
    // stored value, shared by every corner that has it.
    virtual T& getValue(const Element* polygon) = 0;
    virtual bool hasValue(const Element* polygon) const = 0;
    // Multiple records: whether a polygon was put into a group.
    virtual bool setValue(const Element* polygon, const T& value) = 0;
    virtual void forEachValue(const std::function<void(T&)>& callback) = 0;
    std::vector<T> getValues() {
        std::vector<T> values;
        forEachValue([&values](T& value) { values.push_back(value); });
        return values;
    }
    // Appends (polygons, value) per group; returns the group count (1 for a
    // Unique record, which appends nothing, 0 for an Uninitialized one).
    virtual std::int32_t getGroups(std::vector<std::pair<std::vector<Element*>, T>>* out) const = 0;
    // With none: whether the record is Multiple. Otherwise the polygons of
    // each group, in group order, as new lists appended to `out` (the default
    // group gives an empty list); true when there is more than one group.
    bool getPolygonGroups(std::vector<std::vector<Element*>>* out) const {
        if (out == nullptr)
            return this->isMultiple();
        std::vector<std::pair<std::vector<Element*>, T>> groups;
        const std::int32_t count = getGroups(&groups);
        for (auto& group : groups)
            out->push_back(std::move(group.first));
        return count > 1;
    }
    // Whether no group lists the polygon.
    virtual bool isUnlisted(const Element* polygon) const { return false; }
    virtual void writeContents(Core::Serializer& serializer) const = 0;
    virtual void readContents(Core::Serializer& serializer) = 0;

protected:
    const T& ownerDefault() const;
};

template <class T> class UninitializedPolyVertexFieldAttribute final : public PolyVertexFieldAttributeTemplate<T> {
public:
    using Base = PolyVertexFieldAttributeTemplate<T>;
    using typename Base::Tag;

    explicit UninitializedPolyVertexFieldAttribute(TessellationFieldAttribute* owner) : Base(owner) {}

    Tag tag() const override { return Base::UninitializedTag; }
    bool isInitialized() const override { return false; }
    bool isUnique() const override { return true; }
    T& getValue(const Element*) override { uninitialized(); }
    bool hasValue(const Element*) const override { return false; }
    bool setValue(const Element*, const T&) override { uninitialized(); }
    void forEachValue(const std::function<void(T&)>& callback) override {
        if (!callback)
            throw std::bad_function_call();
    }
    std::int32_t getGroups(std::vector<std::pair<std::vector<Element*>, T>>*) const override { return 0; }
    void writeContents(Core::Serializer&) const override {}
    void readContents(Core::Serializer&) override {}

    ORMEL_POOLED_ALLOCATION(UninitializedPolyVertexFieldAttribute)

private:
    [[noreturn]] static void uninitialized() { throw ExceptionPolygonal("uninitialized attribute", "", "", 0); }
};

template <class T> class UniquePolyVertexFieldAttribute final : public PolyVertexFieldAttributeTemplate<T> {
public:
    using Base = PolyVertexFieldAttributeTemplate<T>;
    using typename Base::Tag;

    UniquePolyVertexFieldAttribute(TessellationFieldAttribute* owner, const T& value) : Base(owner), value(value) {}

    Tag tag() const override { return Base::UniqueTag; }
    void applyTransform(const Geom::Matrix4& matrix) override { CornerValueTraits<T>::transform(value, matrix); }
    bool isInitialized() const override { return true; }
    bool isUnique() const override { return true; }
    T& getValue(const Element*) override { return value; }
    bool hasValue(const Element*) const override { return true; }
    bool setValue(const Element*, const T& newValue) override {
        value = newValue;
        return false;
    }
    void forEachValue(const std::function<void(T&)>& callback) override { callback(value); }
    std::int32_t getGroups(std::vector<std::pair<std::vector<Element*>, T>>*) const override { return 1; }
    void writeContents(Core::Serializer& serializer) const override { CornerValueTraits<T>::write(serializer, value); }
    void readContents(Core::Serializer& serializer) override { CornerValueTraits<T>::read(serializer, value); }

    ORMEL_POOLED_ALLOCATION(UniquePolyVertexFieldAttribute)

    T value;
};

template <class T> class MultiplePolyVertexFieldAttribute final : public PolyVertexFieldAttributeTemplate<T> {
public:
    using Base = PolyVertexFieldAttributeTemplate<T>;
    using typename Base::Group;
    using typename Base::GroupNode;
    using typename Base::Tag;
    using PolygonNode = Core::LinkedList<Element*>;

    explicit MultiplePolyVertexFieldAttribute(TessellationFieldAttribute* owner) : Base(owner) {}
    ~MultiplePolyVertexFieldAttribute() override { Core::clearLinkedList(groups); }

    Tag tag() const override { return Base::MultipleTag; }
    void applyTransform(const Geom::Matrix4& matrix) override {
        for (GroupNode* node = groups; node != nullptr; node = node->next)
            CornerValueTraits<T>::transform(node->value.value, matrix);
    }
    bool isInitialized() const override { return true; }
    bool isUnique() const override { return false; }

    // The first group listing the polygon, else the last default group, else
    // the attribute's default value.
    T& getValue(const Element* polygon) override {
        GroupNode* fallback = nullptr;
        for (GroupNode* node = groups; node != nullptr; node = node->next) {
            if (node->value.elements == nullptr)
                fallback = node;
            else if (lists(node->value, polygon))
                return node->value.value;
        }
        if (fallback != nullptr)
            return fallback->value.value;
        return const_cast<T&>(this->ownerDefault());
    }
    bool hasValue(const Element* polygon) const override {
        for (const GroupNode* node = groups; node != nullptr; node = node->next)
            if (node->value.elements == nullptr || lists(node->value, polygon))
                return true;
        return false;
    }
    bool isUnlisted(const Element* polygon) const override { return findGroupOf(polygon) == nullptr; }

    bool setValue(const Element* polygon, const T& value) override {
        GroupNode* defaultGroup = nullptr;
        for (GroupNode* node = groups; node != nullptr; node = node->next) {
            if (node->value.elements == nullptr) {
                defaultGroup = node;
                continue;
            }
            if (!lists(node->value, polygon))
                continue;
            if (CornerValueTraits<T>::equal(node->value.value, value)) {
                node->value.value = value;
                return false;
            }
            unlist(node, polygon);
            break;
        }
        if (defaultGroup != nullptr && CornerValueTraits<T>::equal(defaultGroup->value.value, value)) {
            defaultGroup->value.value = value;
            return false;
        }
        for (GroupNode* node = groups; node != nullptr; node = node->next) {
            if (!CornerValueTraits<T>::equal(node->value.value, value))
                continue;
            if (node->value.elements == nullptr) {
                node->value.value = value;
                return false;
            }
            pushPolygon(node->value, polygon);
            return true;
        }
        auto* node = new GroupNode();
        node->value.value = value;
        if (polygon != nullptr)
            pushPolygon(node->value, polygon);
        node->next = groups;
        groups = node;
        return true;
    }

    void forgetPolygon(const Element* polygon) override {
        if (GroupNode* node = findGroupOf(polygon))
            unlist(node, polygon);
    }

    void forEachValue(const std::function<void(T&)>& callback) override {
        if (!callback)
            throw std::bad_function_call();
        for (GroupNode* node = groups; node != nullptr; node = node->next)
            callback(node->value.value);
    }

    std::int32_t getGroups(std::vector<std::pair<std::vector<Element*>, T>>* out) const override {
        std::int32_t count = 0;
        for (const GroupNode* node = groups; node != nullptr; node = node->next) {
            ++count;
            if (out == nullptr)
                continue;
            std::vector<Element*> polygons;
            for (const PolygonNode* p = node->value.elements; p != nullptr; p = p->next)
                polygons.push_back(p->value);
            out->emplace_back(std::move(polygons), node->value.value);
        }
        return count;
    }

    // A default group made by setValue lists nothing, so only a record read
    // from a stream can lack one.
    bool hasDefaultGroup() const {
        for (const GroupNode* node = groups; node != nullptr; node = node->next)
            if (node->value.elements == nullptr)
                return true;
        return false;
    }

    // The count, then per group its polygons and its value, in list order.
    void writeContents(Core::Serializer& serializer) const override {
        serializer.writeUInt64(Core::linkedListSize(groups));
        for (const GroupNode* node = groups; node != nullptr; node = node->next) {
            serializer.writeUInt64(Core::linkedListSize(node->value.elements));
            for (const PolygonNode* p = node->value.elements; p != nullptr; p = p->next)
                serializer.writeEntityRef(p->value);
            CornerValueTraits<T>::write(serializer, node->value.value);
        }
    }
    // Groups keep the file's order. Nothing is reserved for a count: a
    // damaged one fails when the stream runs dry.
    void readContents(Core::Serializer& serializer) override {
        Core::clearLinkedList(groups);
        const std::uint64_t count = serializer.readListCount();
        GroupNode** link = &groups;
        for (std::uint64_t i = 0; i < count; ++i) {
            auto* node = new GroupNode();
            *link = node;
            link = &node->next;
            serializer.readElementReferenceList(node->value.elements);
            CornerValueTraits<T>::read(serializer, node->value.value);
        }
    }

    // After a load: only polygons of the vertex's mesh that have the vertex
    // as a corner stay, each in one group; a group left without polygons
    // goes (it must not turn into a default group).
    bool adoptLoaded(Element* element) override;

    ORMEL_POOLED_ALLOCATION(MultiplePolyVertexFieldAttribute)

    GroupNode* groups = nullptr;

private:
    static bool lists(const Group& group, const Element* polygon) {
        for (const PolygonNode* p = group.elements; p != nullptr; p = p->next)
            if (p->value == polygon)
                return true;
        return false;
    }
    GroupNode* findGroupOf(const Element* polygon) const {
        for (GroupNode* node = groups; node != nullptr; node = node->next)
            if (node->value.elements != nullptr && lists(node->value, polygon))
                return node;
        return nullptr;
    }
    static void pushPolygon(Group& group, const Element* polygon) {
        auto* p = new PolygonNode(const_cast<Element*>(polygon));
        p->next = group.elements;
        group.elements = p;
    }
    // Takes the polygon out of the group; an emptied group goes.
    void unlist(GroupNode* node, const Element* polygon) {
        for (PolygonNode** link = &node->value.elements; *link != nullptr; link = &(*link)->next) {
            if ((*link)->value != polygon)
                continue;
            PolygonNode* p = *link;
            *link = p->next;
            delete p;
            break;
        }
        if (node->value.elements == nullptr)
            removeGroup(node);
    }
    void removeGroup(GroupNode* group) {
        for (GroupNode** link = &groups; *link != nullptr; link = &(*link)->next)
            if (*link == group) {
                *link = group->next;
                group->next = nullptr;
                delete group;
                return;
            }
    }
};

} // namespace Ormel::Polygonal
