#pragma once
// Intrusive links of an element of a doubly linked list (sibling chains of tree
// nodes, the worker pool's job queue). The list owner keeps the links
// consistent; the element only carries them. Both are null while unlinked.

namespace Ormel::Core {

template <class T> class DoubleLinkedListElement {
public:
    DoubleLinkedListElement() = default;
    // Links belong to the list, never to a copy of an element.
    DoubleLinkedListElement(const DoubleLinkedListElement&) : DoubleLinkedListElement() {}
    DoubleLinkedListElement& operator=(const DoubleLinkedListElement&) { return *this; }
    virtual ~DoubleLinkedListElement() = default;

    T* getPrevious() const { return previous_; }
    T* getNext() const { return next_; }
    void setPrevious(T* previous) { previous_ = previous; }
    void setNext(T* next) { next_ = next; }

private:
    T* previous_ = nullptr;
    T* next_ = nullptr;
};

} // namespace Ormel::Core
