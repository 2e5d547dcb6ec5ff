#pragma once
// Table from 32-bit identifiers to pointers in four levels of 256-entry pages:
// the root page is indexed by bits 31-24 of the identifier, the next levels by
// bits 23-16 and 15-8, the leaf page (whose entries are the values) by bits
// 7-0. Lookups take no lock and never allocate; missing pages are created on
// first store under the page lock, double-checked. Pages are freed only when the whole table is cleared,
// which must not run while other threads use the table.

#include "Core/Exception.h"
#include "Core/Threads/Mutex.h"

#include <atomic>
#include <cstdint>

namespace Ormel::Core {

template <class T> class IndexHash;

template <class T> class IndexHash<T*> : public ThreadSafe {
public:
    using Entry = std::atomic<T*>;

    IndexHash() = default;
    ~IndexHash() override { clear(); }

    // The entry of `id`, creating missing pages.
    Entry& slot(std::uint32_t id) {
        RootPage& rootPage = child(root_);
        Level2Page& level2 = child(rootPage.items[id >> 24]);
        Level3Page& level3 = child(level2.items[(id >> 16) & 0xFF]);
        LeafPage& leaf = child(level3.items[(id >> 8) & 0xFF]);
        return leaf.items[id & 0xFF];
    }

    // The entry of `id`; a missing page throws ExceptionCore.
    Entry& at(std::uint32_t id) {
        Entry* entry = find(id);
        if (entry == nullptr)
            throw ExceptionCore("invalid identifier %d", "", "", 0, static_cast<int>(id));
        return *entry;
    }

    // The entry of `id`, or null when one of its pages does not exist.
    Entry* find(std::uint32_t id) const {
        const RootPage* rootPage = root_.load(std::memory_order_acquire);
        if (rootPage == nullptr)
            return nullptr;
        const Level2Page* level2 = rootPage->items[id >> 24].load(std::memory_order_acquire);
        if (level2 == nullptr)
            return nullptr;
        const Level3Page* level3 = level2->items[(id >> 16) & 0xFF].load(std::memory_order_acquire);
        if (level3 == nullptr)
            return nullptr;
        LeafPage* leaf = level3->items[(id >> 8) & 0xFF].load(std::memory_order_acquire);
        if (leaf == nullptr)
            return nullptr;
        return &leaf->items[id & 0xFF];
    }

    // The value stored for `id`; null when free or when a page is missing.
    T* get(std::uint32_t id) const {
        const Entry* entry = find(id);
        return entry == nullptr ? nullptr : entry->load(std::memory_order_acquire);
    }

    // Calls visit(id, value) for every non-null value whose id lies in
    // [first, last], in ascending order; missing pages are skipped whole. The
    // visitor may change entries, even the one it is given.
    template <class Visitor> void forEach(std::uint32_t first, std::uint32_t last, Visitor&& visit) const {
        if (first > last)
            return;
        std::uint64_t id = first;
        while (id <= last) {
            // The ids up to the end of the smallest missing page are skipped
            // at once: a table with far-apart ids costs its pages, not its ids.
            const Entry* entry = nullptr;
            std::uint64_t pageEnd = (id | 0xFFFFFF) + 1;
            if (const RootPage* rootPage = root_.load(std::memory_order_acquire)) {
                if (const Level2Page* level2 = rootPage->items[id >> 24].load(std::memory_order_acquire)) {
                    pageEnd = (id | 0xFFFF) + 1;
                    if (const Level3Page* level3 =
                            level2->items[(id >> 16) & 0xFF].load(std::memory_order_acquire)) {
                        pageEnd = (id | 0xFF) + 1;
                        if (LeafPage* leaf = level3->items[(id >> 8) & 0xFF].load(std::memory_order_acquire))
                            entry = &leaf->items[0];
                    }
                }
            } else {
                return;
            }
            const std::uint64_t end = pageEnd - 1 < last ? pageEnd - 1 : last;
            if (entry != nullptr) {
                for (; id <= end; ++id) {
                    if (T* value = entry[id & 0xFF].load(std::memory_order_acquire))
                        visit(static_cast<std::uint32_t>(id), value);
                }
            }
            id = end + 1;
        }
    }

    // Frees every page; the table is then empty.
    void clear() {
        ThreadLock lock(mutex_);
        RootPage* rootPage = root_.exchange(nullptr, std::memory_order_acq_rel);
        if (rootPage == nullptr)
            return;
        for (auto& level2Ref : rootPage->items) {
            Level2Page* level2 = level2Ref.load(std::memory_order_relaxed);
            if (level2 == nullptr)
                continue;
            for (auto& level3Ref : level2->items) {
                Level3Page* level3 = level3Ref.load(std::memory_order_relaxed);
                if (level3 == nullptr)
                    continue;
                for (auto& leafRef : level3->items)
                    delete leafRef.load(std::memory_order_relaxed);
                delete level3;
            }
            delete level2;
        }
        delete rootPage;
    }

    // Number of leaf pages (256 entries each) currently allocated.
    std::uint32_t countLeafPages() const {
        std::uint32_t count = 0;
        const RootPage* rootPage = root_.load(std::memory_order_acquire);
        if (rootPage == nullptr)
            return 0;
        for (const auto& level2Ref : rootPage->items) {
            const Level2Page* level2 = level2Ref.load(std::memory_order_acquire);
            if (level2 == nullptr)
                continue;
            for (const auto& level3Ref : level2->items) {
                const Level3Page* level3 = level3Ref.load(std::memory_order_acquire);
                if (level3 == nullptr)
                    continue;
                for (const auto& leafRef : level3->items)
                    count += leafRef.load(std::memory_order_acquire) != nullptr ? 1 : 0;
            }
        }
        return count;
    }

private:
    // 256 zero-filled pointers.
    template <class Item> struct Page { std::atomic<Item*> items[256]{}; };
    using LeafPage = Page<T>;
    using Level3Page = Page<LeafPage>;
    using Level2Page = Page<Level3Page>;
    using RootPage = Page<Level2Page>;

    // The page `ref` points to, created when missing (double-checked).
    template <class Item> Item& child(std::atomic<Item*>& ref) {
        Item* page = ref.load(std::memory_order_acquire);
        if (page != nullptr)
            return *page;
        ThreadLock lock(mutex_);
        page = ref.load(std::memory_order_acquire);
        if (page == nullptr) {
            page = new Item();
            ref.store(page, std::memory_order_release);
        }
        return *page;
    }

    std::atomic<RootPage*> root_{nullptr};
};

} // namespace Ormel::Core
