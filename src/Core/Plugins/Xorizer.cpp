#include "Core/Plugins/Xorizer.h"


#include <utility>
#include <vector>

namespace Ormel::Core {

Xorizer::Xorizer(IReadWriter* inner, std::string key)
    : innerReader_(inner), innerWriter_(inner), key_(std::move(key)) {
    littleEndian_ = true;
}

Xorizer::~Xorizer() = default;

void Xorizer::combine(unsigned char* bytes, size_t count) {
    if (key_.empty())
        return;
    const auto length = static_cast<int32_t>(key_.size());
    for (size_t i = 0; i < count; ++i) {
        if (position_ >= length)
            position_ = 0;
        bytes[i] = static_cast<unsigned char>(bytes[i] ^ static_cast<unsigned char>(key_[size_t(position_)]));
        ++position_;
    }
}

size_t Xorizer::read(void* buffer, size_t size) {
    if (innerReader_ == nullptr)
        return 0;
    const size_t count = innerReader_->read(buffer, size);
    combine(static_cast<unsigned char*>(buffer), count);
    return count;
}

bool Xorizer::eof() {
    return innerReader_ == nullptr || innerReader_->eof();
}

void Xorizer::skip(int64_t count) {
    if (innerReader_ != nullptr)
        innerReader_->skip(count);
}

size_t Xorizer::write(const void* data, size_t size) {
    if (innerWriter_ == nullptr)
        return 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::vector<unsigned char> copy(bytes, bytes + size);
    combine(copy.data(), copy.size());
    return innerWriter_->write(copy.data(), copy.size());
}

} // namespace Ormel::Core
