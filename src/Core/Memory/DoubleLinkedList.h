#pragma once
// A doubly linked list whose elements come from a pool, for the small lists
// that many objects carry (an owner's custom properties). Iterators remember
// their list, so that comparing iterators of two lists is caught.

#include "Core/Memory/Allocator.h"
#include "Core/Exception.h"

#include <cstdint>
#include <iterator>

namespace Ormel::Core {

template <class T> class DoubleLinkedList {
public:
    struct Element {
        ORMEL_POOLED_ALLOCATION(Element)

        Element* previous = nullptr;
        Element* next = nullptr;
        T value;
    };

private:
    template <class Value, class ElementPointer, class ListPointer> class BasicIterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = Value*;
        using reference = Value&;

        BasicIterator() = default;
        BasicIterator(ListPointer list, ElementPointer element) : list_(list), element_(element) {}

        reference operator*() const { return element_->value; }
        pointer operator->() const { return &element_->value; }

        BasicIterator& operator++() {
            element_ = element_->next;
            return *this;
        }
        BasicIterator operator++(int) {
            BasicIterator before = *this;
            ++*this;
            return before;
        }
        // Stepping back from end() reaches the last element.
        BasicIterator& operator--() {
            element_ = element_ == nullptr ? list_->tail_ : element_->previous;
            return *this;
        }
        BasicIterator operator--(int) {
            BasicIterator before = *this;
            --*this;
            return before;
        }

        // Throws ExceptionCore "incompatible iterators" for iterators of two
        // different lists.
        bool operator==(const BasicIterator& other) const {
            if (list_ != other.list_)
                throw ExceptionCore("incompatible iterators", "", "", 0);
            return element_ == other.element_;
        }

        ElementPointer getElement() const { return element_; }
        ListPointer getList() const { return list_; }

    private:
        ListPointer list_ = nullptr;
        ElementPointer element_ = nullptr;
    };

public:
    using Iterator = BasicIterator<T, Element*, DoubleLinkedList*>;
    using ConstIterator = BasicIterator<const T, const Element*, const DoubleLinkedList*>;

    DoubleLinkedList() = default;
    DoubleLinkedList(const DoubleLinkedList&) = delete;
    DoubleLinkedList& operator=(const DoubleLinkedList&) = delete;
    ~DoubleLinkedList() { clear(); }

    int32_t size() const { return count_; }
    bool isEmpty() const { return count_ == 0; }

    Iterator begin() { return Iterator(this, head_); }
    Iterator end() { return Iterator(this, nullptr); }
    ConstIterator begin() const { return ConstIterator(this, head_); }
    ConstIterator end() const { return ConstIterator(this, nullptr); }

    T& front() { return head_->value; }
    T& back() { return tail_->value; }

    void pushBack(const T& value) { insert(end(), value); }
    void pushFront(const T& value) { insert(begin(), value); }

    // Inserts before `position` (at the end for end()); returns the new
    // element's iterator.
    Iterator insert(Iterator position, const T& value) {
        checkOwn(position);
        auto* element = new Element{nullptr, nullptr, value};
        Element* next = position.getElement();
        Element* previous = next == nullptr ? tail_ : next->previous;
        element->previous = previous;
        element->next = next;
        (previous == nullptr ? head_ : previous->next) = element;
        (next == nullptr ? tail_ : next->previous) = element;
        ++count_;
        return Iterator(this, element);
    }

    // Removes the element at `position`; returns the iterator that follows it.
    Iterator erase(Iterator position) {
        checkOwn(position);
        Element* element = position.getElement();
        Element* next = element->next;
        (element->previous == nullptr ? head_ : element->previous->next) = next;
        (next == nullptr ? tail_ : next->previous) = element->previous;
        --count_;
        delete element;
        return Iterator(this, next);
    }

    void clear() {
        Element* element = head_;
        while (element != nullptr) {
            Element* next = element->next;
            delete element;
            element = next;
        }
        head_ = tail_ = nullptr;
        count_ = 0;
    }

private:
    void checkOwn(const Iterator& position) const {
        if (position.getList() != this)
            throw ExceptionCore("incompatible iterators", "", "", 0);
    }

    Element* head_ = nullptr;
    Element* tail_ = nullptr;
    int32_t count_ = 0;
};

} // namespace Ormel::Core
