#pragma once
// An intrusive doubly linked list of the elements a tessellation lists
// itself (polygons, free edges, free vertices): the links live in the
// elements, so linking and unlinking never allocate.

#include "Core/Exception.h"

#include <cstdint>

namespace Ormel::Polygonal {

template <class T> class ElementList {
public:
    T* first() const { return first_; }
    T* last() const { return last_; }
    bool empty() const { return first_ == nullptr; }

    void pushFront(T* element) {
        check(element);
        element->setPrevious(nullptr);
        element->setNext(first_);
        if (first_ != nullptr)
            first_->setPrevious(element);
        else
            last_ = element;
        first_ = element;
    }

    void pushBack(T* element) {
        check(element);
        element->setNext(nullptr);
        element->setPrevious(last_);
        if (last_ != nullptr)
            last_->setNext(element);
        else
            first_ = element;
        last_ = element;
    }

    void unlink(T* element) {
        T* previous = element->getPrevious();
        T* next = element->getNext();
        if (previous != nullptr)
            previous->setNext(next);
        else if (first_ == element)
            first_ = next;
        if (next != nullptr)
            next->setPrevious(previous);
        else if (last_ == element)
            last_ = previous;
        element->setPrevious(nullptr);
        element->setNext(nullptr);
    }

    // Forgets every element without touching them.
    void reset() { first_ = last_ = nullptr; }

    std::int64_t size() const {
        std::int64_t count = 0;
        for (T* element = first_; element != nullptr; element = element->getNext())
            ++count;
        return count;
    }

private:
    static void check(T* element) {
        if (element == nullptr)
            throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
    }

    T* first_ = nullptr;
    T* last_ = nullptr;
};

} // namespace Ormel::Polygonal
