#include "Core/CoreI/String.h"

#include <cstring>

namespace Ormel::CoreI {

String::String() : String(std::string_view()) {}

String::String(std::string_view text) : data_(new char[text.size() + 1]), size_(text.size() + 1) {
    if (!text.empty())
        std::memcpy(data_.get(), text.data(), text.size());
    data_[text.size()] = '\0';
}

String::String(const String& other) : data_(new char[other.size_]), size_(other.size_) {
    std::memcpy(data_.get(), other.data_.get(), size_);
}

String& String::operator=(const String& other) {
    if (this != &other) {
        String copy(other);
        data_.swap(copy.data_);
        std::swap(size_, copy.size_);
    }
    return *this;
}

} // namespace Ormel::CoreI
