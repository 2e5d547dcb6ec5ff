#include "Core/Persistence/WriteBuffer.h"

#include <cstring>
#include <new>

#include "Core/Exception.h"
#include "Core/Persistence/Serializer.h"

namespace Ormel::Core {

size_t WriteBuffer::write(const void* data, size_t size) {
    if (size == 0)
        return 0;
    const uint64_t length = storage_.size();
    if (size > UINT64_MAX - usedSize_)
        throw std::bad_alloc();
    const uint64_t needed = usedSize_ + size;
    if (length < needed) {
        const uint64_t steps = (needed - length + growthStep_ - 1) / growthStep_;
        if (steps > (UINT64_MAX - length) / growthStep_)
            throw std::bad_alloc();
        const uint64_t grown = length + steps * growthStep_;
        if (grown > storage_.max_size())
            throw std::bad_alloc();
        storage_.resize(static_cast<size_t>(grown), 0);
    }
    std::memcpy(storage_.data() + usedSize_, data, size);
    usedSize_ = needed;
    return size;
}

void WriteBuffer::serialize(Serializer& serializer) const {
    serializer.writeUInt64(usedSize_);
    const size_t used = static_cast<size_t>(usedSize_);
    if (serializer.write(storage_.data(), used) != used)
        throw ExceptionCore("unable to write the buffer", "", "", 0);
}

size_t WriteBuffer::writeTo(IWriter& writer) const {
    return writer.write(storage_.data(), static_cast<size_t>(usedSize_));
}

std::string WriteBuffer::toString() const {
    return std::string(reinterpret_cast<const char*>(storage_.data()), static_cast<size_t>(usedSize_));
}

} // namespace Ormel::Core
