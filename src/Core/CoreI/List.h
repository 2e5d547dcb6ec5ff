#pragma once
// A list crossing the scripting boundary. Element storage comes from the C
// runtime heap (malloc/free), so either side of the boundary can release it;
// elements are constructed in place and destroyed before the storage is
// freed. A list of lists holds complete lists as its elements.

#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <new>
#include <utility>

namespace Ormel::CoreI {

// The element a freshly allocated slot holds; specialised where the
// interface default differs from the value-initialised one.
template <typename T> struct ListElementDefault {
    static T make() { return T(); }
};

template <typename T> class List {
public:
    List() = default;
    // One element per entry of `sequence`, each made from that entry, in order.
    template <typename Sequence>
    requires requires(const Sequence& sequence) { std::begin(sequence); }
    explicit List(const Sequence& sequence) {
        reserveStorage(static_cast<std::size_t>(std::distance(std::begin(sequence), std::end(sequence))));
        guarded([&] {
            for (const auto& entry : sequence)
                append(T(entry));
        });
    }
    List(std::initializer_list<T> elements) {
        reserveStorage(elements.size());
        guarded([&] {
            for (const T& element : elements)
                append(T(element));
        });
    }
    List(const List& other) { copyFrom(other); }
    List(List&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    List& operator=(const List& other) {
        if (this != &other) {
            release();
            copyFrom(other);
        }
        return *this;
    }
    List& operator=(List&& other) noexcept {
        if (this != &other) {
            release();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }
    virtual ~List() { release(); }

    // Releases the current elements and makes `count` default elements.
    void allocate(std::size_t count) {
        release();
        reserveStorage(count);
        guarded([&] {
            for (std::size_t i = 0; i < count; ++i)
                append(ListElementDefault<T>::make());
        });
    }
    // Destroys every element and frees the storage; the list is then empty.
    void release() noexcept {
        for (std::size_t i = size_; i > 0; --i)
            data_[i - 1].~T();
        std::free(data_);
        data_ = nullptr;
        size_ = 0;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](std::size_t index) { return data_[index]; }
    const T& operator[](std::size_t index) const { return data_[index]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

private:
    void reserveStorage(std::size_t count) {
        if (count == 0)
            return;
        data_ = static_cast<T*>(std::malloc(count * sizeof(T)));
        if (data_ == nullptr)
            throw std::bad_alloc();
    }
    // Constructs the next element in reserved storage.
    void append(T&& element) {
        new (data_ + size_) T(std::move(element));
        ++size_;
    }
    void copyFrom(const List& other) {
        reserveStorage(other.size_);
        guarded([&] {
            for (const T& element : other)
                append(T(element));
        });
    }
    // Runs `fill`; an element that fails to construct releases those made
    // before it and the storage.
    template <typename Fill> void guarded(Fill&& fill) {
        try {
            fill();
        } catch (...) {
            release();
            throw;
        }
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace Ormel::CoreI
