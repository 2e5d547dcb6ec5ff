#pragma once
// What the chain (and face) pools recycle, and the pools. Chain objects are
// made and dropped by the thousand while seams and holes are computed: a pool
// constructs them 128 at a time, keeps the free ones linked through their own
// list links and hands back the most recently released one first. Objects
// are constructed once per block and recycled through `reset`.

#include "Core/Memory/DoubleLinkedListElement.h"
#include "Core/Threads/Mutex.h"

#include <cstddef>

namespace Ormel::Polygonal {

template <typename T> class MeshTopoObject : public Core::DoubleLinkedListElement<T> {
public:
    class Factory;

    // Empties the object for its next use.
    virtual void reset() = 0;
};

template <typename T> class MeshTopoObject<T>::Factory : public Core::ThreadSafe {
public:
    static constexpr std::size_t blockSize = 128;

    Factory() = default;
    ~Factory() override { clear(); }

    // The head of the free list, after making a block when it is empty. A
    // handed-out object has null links.
    T* acquire() {
        const Core::ThreadLock lock(mutex_);
        if (freeHead_ == nullptr)
            makeBlock();
        T* taken = freeHead_;
        freeHead_ = taken->getNext();
        taken->setNext(nullptr);
        if (freeHead_ != nullptr)
            freeHead_->setPrevious(nullptr);
        return taken;
    }

    // Unlinks the object from whatever list its user kept it in and puts it
    // at the head of the free list.
    void release(T* object) {
        const Core::ThreadLock lock(mutex_);
        T* previous = object->getPrevious();
        T* next = object->getNext();
        if (previous != nullptr)
            previous->setNext(next);
        if (next != nullptr)
            next->setPrevious(previous);
        object->setPrevious(nullptr);
        object->setNext(freeHead_);
        if (freeHead_ != nullptr)
            freeHead_->setPrevious(object);
        freeHead_ = object;
    }

    // Destroys every object, handed out or free; the pool stays usable.
    void clear() {
        const Core::ThreadLock lock(mutex_);
        freeHead_ = nullptr;
        while (blocks_ != nullptr) {
            Block* block = blocks_;
            blocks_ = block->next;
            delete[] block->objects;
            delete block;
        }
    }

    std::size_t getBlockCount() const {
        const Core::ThreadLock lock(mutex_);
        std::size_t count = 0;
        for (const Block* block = blocks_; block != nullptr; block = block->next)
            ++count;
        return count;
    }

private:
    struct Block {
        T* objects = nullptr;
        Block* next = nullptr;
    };

    void makeBlock() {
        auto* block = new Block();
        try {
            block->objects = new T[blockSize];
        } catch (...) {
            delete block;
            throw;
        }
        for (std::size_t i = 0; i + 1 < blockSize; ++i) {
            block->objects[i].setNext(&block->objects[i + 1]);
            block->objects[i + 1].setPrevious(&block->objects[i]);
        }
        block->next = blocks_;
        blocks_ = block;
        freeHead_ = &block->objects[0];
    }

    Block* blocks_ = nullptr;
    T* freeHead_ = nullptr;
};

} // namespace Ormel::Polygonal
