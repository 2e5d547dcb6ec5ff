#pragma once
// Pools for objects the engine creates and destroys in large numbers. Each
// pool carves blocks of one system page into objects and hands them out from
// a free list of the calling thread, so allocation and release take no lock.
// Blocks are never given back while the program runs; memory released on a
// thread is reused by later allocations on that same thread.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "Core/Threads/Mutex.h"
#include "Core/Memory/Singleton.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace Ormel::Core {

namespace AllocatorDetail {

// The system page size, read once.
std::size_t pageSize();

// Under AddressSanitizer, free pool objects are poisoned so that a use after
// release is reported as it would be for heap memory; elsewhere these do
// nothing.
#if defined(__SANITIZE_ADDRESS__)
inline void poison(void* object, std::size_t size) {
    __asan_poison_memory_region(object, size);
}
inline void unpoison(void* object, std::size_t size) {
    __asan_unpoison_memory_region(object, size);
}
#else
inline void poison(void*, std::size_t) {}
inline void unpoison(void*, std::size_t) {}
#endif

} // namespace AllocatorDetail

// Pool of objects of type T. N tells pools of the same type apart; every pool
// of the engine uses 1.
template <typename T, int N = 1> class Allocator : public Singleton<Allocator<T, N>>, public ThreadSafe {
public:
    // Uninitialised memory for one T.
    static void* allocate() {
        Allocator* pool = Allocator::instance();
        while (freeList_ == nullptr)
            pool->addBlock();
        void* object = freeList_;
        AllocatorDetail::unpoison(object, slotSize);
        freeList_ = nextOf(object);
        return object;
    }

    // Takes back the memory of a destroyed T, from any thread: it joins the
    // calling thread's free list.
    static void deallocate(void* object) {
        if (object == nullptr)
            return;
        Allocator::instance();
        push(object);
    }

    // The page size divided by the object size, at least 1.
    int32_t getObjectsPerBlock() const { return objectsPerBlock_; }

private:
    friend class Singleton<Allocator>;

    // A free object's first bytes hold the next free object, so an object
    // must be able to hold a pointer.
    static constexpr std::size_t slotSize = sizeof(T) < sizeof(void*) ? sizeof(void*) : sizeof(T);
    static constexpr std::size_t blockAlignment = alignof(T) < alignof(void*) ? alignof(void*) : alignof(T);

    struct Block {
        void* memory;
        Block* next;
    };

    Allocator() {
        const std::size_t perPage = AllocatorDetail::pageSize() / slotSize;
        objectsPerBlock_ = static_cast<int32_t>(perPage < 1 ? 1 : perPage);
    }
    // Nothing destroys a pool; should one be destroyed all the same, its
    // blocks stay allocated, as threads' free lists may still point into them.
    ~Allocator() override = default;

    // Links are copied bytewise: an object of a type aligned on less than a
    // pointer may sit at an address that is not aligned for one.
    static void* nextOf(void* object) {
        void* next = nullptr;
        std::memcpy(&next, object, sizeof next);
        return next;
    }

    static void push(void* object) {
        void* head = freeList_;
        std::memcpy(object, &head, sizeof head);
        AllocatorDetail::poison(object, slotSize);
        freeList_ = object;
    }

    // Puts a new block's objects on the calling thread's free list, first to
    // last, so its last object is handed out first.
    void addBlock() {
        auto* block = new Block{nullptr, nullptr};
        try {
            block->memory = ::operator new(static_cast<std::size_t>(objectsPerBlock_) * slotSize,
                                           std::align_val_t(blockAlignment));
        } catch (...) {
            delete block;
            throw;
        }
        auto* bytes = static_cast<unsigned char*>(block->memory);
        for (int32_t i = 0; i < objectsPerBlock_; ++i)
            push(bytes + static_cast<std::size_t>(i) * slotSize);
        ThreadLock lock(mutex_);
        block->next = blocks_;
        blocks_ = block;
    }

    int32_t objectsPerBlock_ = 1;
    // Newest first; guarded by the pool's own mutex.
    Block* blocks_ = nullptr;

    // Head of the calling thread's free list for this pool.
    static inline thread_local void* freeList_ = nullptr;
};

} // namespace Ormel::Core

// Routes a class's single-object new and delete to its pool. Objects of a
// larger derived class come from the general heap, since they do not fit the
// pool's objects; placement new stays available.
#define ORMEL_POOLED_ALLOCATION(Class)                                                                       \
    static void* operator new(std::size_t size) {                                                            \
        if (size == sizeof(Class))                                                                           \
            return ::Ormel::Core::Allocator<Class, 1>::allocate();                                           \
        return ::operator new(size);                                                                         \
    }                                                                                                        \
    static void operator delete(void* object, std::size_t size) {                                            \
        if (size == sizeof(Class))                                                                           \
            ::Ormel::Core::Allocator<Class, 1>::deallocate(object);                                          \
        else                                                                                                 \
            ::operator delete(object);                                                                       \
    }                                                                                                        \
    static void* operator new(std::size_t, void* place) noexcept {                                           \
        return place;                                                                                        \
    }                                                                                                        \
    static void operator delete(void*, void*) noexcept {}
