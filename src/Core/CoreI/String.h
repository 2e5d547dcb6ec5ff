#pragma once
// A text crossing the scripting boundary: a heap copy of the bytes followed by
// a terminating NUL. Its size counts the NUL, so the empty text has size 1.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace Ormel::CoreI {

class String {
public:
    // The empty text.
    String();
    explicit String(std::string_view text);
    String(const String& other);
    String& operator=(const String& other);
    ~String() = default;

    const char* c_str() const { return data_.get(); }
    // Bytes held, the terminating NUL included.
    std::size_t size() const { return size_; }
    std::string_view view() const { return std::string_view(data_.get(), size_ - 1); }
    std::string str() const { return std::string(view()); }
    operator std::string_view() const { return view(); }

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_;
};

} // namespace Ormel::CoreI
