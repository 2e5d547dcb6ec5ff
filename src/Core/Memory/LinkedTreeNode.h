#pragma once
// Intrusive ordered trees: the nodes are the objects themselves. A parent keeps
// its children in a doubly linked sibling chain (first, last, count); a child
// keeps its parent and its sibling links. Parents hear of every insertion and
// removal through four hooks. No locking: the tree's owner serialises changes.
//
// LinkedTreeNodeParent<T> is a base of a class whose children are T;
// LinkedTreeNodeChild<T, P> is a base of T whose parent class P derives from
// LinkedTreeNodeParent<T>; LinkedTreeNode<T> is both, for trees of one class.

#include "Core/Memory/DoubleLinkedListElement.h"

#include <cstdint>

namespace Ormel::Core {

namespace LinkedTreeNodeDetail {
[[noreturn]] void throwInconsistentChild();
[[noreturn]] void throwInconsistentParent();
} // namespace LinkedTreeNodeDetail

template <class T, class P> class LinkedTreeNodeChild;

template <class T> class LinkedTreeNodeParent {
public:
    LinkedTreeNodeParent() = default;
    LinkedTreeNodeParent(const LinkedTreeNodeParent&) = delete;
    LinkedTreeNodeParent& operator=(const LinkedTreeNodeParent&) = delete;

    // Children still linked are let go without hooks (the derived part of this
    // parent no longer exists), so none keeps a pointer to a dead parent.
    virtual ~LinkedTreeNodeParent() {
        T* child = first_;
        while (child != nullptr) {
            T* next = child->getNext();
            child->setPrevious(nullptr);
            child->setNext(nullptr);
            child->setParentNode(nullptr);
            child = next;
        }
    }

    std::int32_t getChildCount() const { return count_; }
    T* getFirstChild() const { return first_; }
    T* getLastChild() const { return last_; }

    // Inserts `child` before the sibling `before`, or last when `before` is
    // null; a child of another parent (or of this one) is removed first. Makes
    // no test against cycles: callers must not add an ancestor.
    void addChildUnsafe(T* child, T* before = nullptr) {
        if (before != nullptr && (before->getParentNode() != this || before == child))
            LinkedTreeNodeDetail::throwInconsistentChild();
        if (LinkedTreeNodeParent* current = child->getParentNode())
            current->removeChild(child);
        childWillBeAdded(child);
        ++count_;
        child->setParentNode(this);
        if (before != nullptr) {
            T* previous = before->getPrevious();
            child->setPrevious(previous);
            child->setNext(before);
            if (previous != nullptr)
                previous->setNext(child);
            before->setPrevious(child);
            if (first_ == before)
                first_ = child;
        } else {
            if (last_ != nullptr) {
                child->setPrevious(last_);
                child->setNext(last_->getNext());
                last_->setNext(child);
            }
            last_ = child;
        }
        if (first_ == nullptr)
            first_ = child;
        childAdded(child);
    }

    void removeChild(T* child) {
        if (child->getParentNode() != this)
            LinkedTreeNodeDetail::throwInconsistentParent();
        childWillBeRemoved(child);
        --count_;
        unlink(child);
        childRemoved(child);
    }

protected:
    virtual void childWillBeAdded(T* /*child*/) {}
    virtual void childAdded(T* /*child*/) {}
    virtual void childWillBeRemoved(T* /*child*/) {}
    virtual void childRemoved(T* /*child*/) {}

private:
    template <class, class> friend class LinkedTreeNodeChild;

    // Takes `child` out of the chain and clears its links and parent.
    void unlink(T* child) {
        T* previous = child->getPrevious();
        T* next = child->getNext();
        if (last_ == child)
            last_ = previous;
        if (previous != nullptr)
            previous->setNext(next);
        else
            first_ = next;
        if (next != nullptr)
            next->setPrevious(previous);
        child->setPrevious(nullptr);
        child->setNext(nullptr);
        child->setParentNode(nullptr);
    }

    std::int32_t count_ = 0;
    T* first_ = nullptr;
    T* last_ = nullptr;
};

template <class T, class P> class LinkedTreeNodeChild : public DoubleLinkedListElement<T> {
public:
    LinkedTreeNodeChild() = default;
    LinkedTreeNodeChild(const LinkedTreeNodeChild&) = delete;
    LinkedTreeNodeChild& operator=(const LinkedTreeNodeChild&) = delete;

    // A child destroyed while still linked leaves the chain without hooks (its
    // derived part no longer exists), so its parent keeps no dangling link.
    ~LinkedTreeNodeChild() override {
        if (parent_ == nullptr)
            return;
        // Only the neighbours are touched: this object is no longer a T.
        T* previous = this->getPrevious();
        T* next = this->getNext();
        if (previous != nullptr)
            previous->setNext(next);
        else
            parent_->first_ = next;
        if (next != nullptr)
            next->setPrevious(previous);
        else
            parent_->last_ = previous;
        --parent_->count_;
    }

    P* getParent() const { return static_cast<P*>(parent_); }
    T* getPreviousSibling() const { return this->getPrevious(); }
    T* getNextSibling() const { return this->getNext(); }

    // With a parent: that parent's addChildUnsafe(this, before). Without one:
    // leaves the current parent, if any.
    void setParent(P* parent, T* before = nullptr) {
        if (parent != nullptr)
            static_cast<LinkedTreeNodeParent<T>*>(parent)->addChildUnsafe(static_cast<T*>(this), before);
        else if (parent_ != nullptr)
            parent_->removeChild(static_cast<T*>(this));
    }

    LinkedTreeNodeParent<T>* getParentNode() const { return parent_; }

private:
    friend class LinkedTreeNodeParent<T>;
    void setParentNode(LinkedTreeNodeParent<T>* parent) { parent_ = parent; }

    LinkedTreeNodeParent<T>* parent_ = nullptr;
};

template <class T> class LinkedTreeNode : public LinkedTreeNodeParent<T>, public LinkedTreeNodeChild<T, T> {
public:
    LinkedTreeNode() = default;
    ~LinkedTreeNode() override = default;

    // The topmost ancestor, or this node when it has no parent.
    T* getRoot() {
        T* node = static_cast<T*>(this);
        while (T* parent = node->getParent())
            node = parent;
        return node;
    }
};

} // namespace Ormel::Core
