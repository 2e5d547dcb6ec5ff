#include "Core/Persistence/Serializer.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "Core/Entities/Entity.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/Entities/Module.h"
#include "Core/Text/NumericHelpers.h"
#include "Core/OrmelCore.h"

namespace Ormel::Core {

namespace {

// A stored length is only a claim: strings longer than this are read a chunk
// at a time, so a corrupt length costs at most one chunk of memory before the
// stream runs dry.
constexpr size_t stringChunk = size_t(1) << 20;
// The same for the ids of a reference list.
constexpr size_t idChunk = size_t(1) << 16;
// First format version whose lists carry a 64-bit entry count.
constexpr int32_t firstVersionWithWideListCounts = 20000011;

template <typename T> inline void reverseBytes(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if constexpr (sizeof(T) == 2) {
        uint16_t bits;
        std::memcpy(&bits, &value, 2);
        bits = __builtin_bswap16(bits);
        std::memcpy(&value, &bits, 2);
    } else if constexpr (sizeof(T) == 4) {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        bits = __builtin_bswap32(bits);
        std::memcpy(&value, &bits, 4);
    } else if constexpr (sizeof(T) == 8) {
        uint64_t bits;
        std::memcpy(&bits, &value, 8);
        bits = __builtin_bswap64(bits);
        std::memcpy(&value, &bits, 8);
    }
}

} // namespace

Serializer::Serializer(IReader* reader, IWriter* writer) : reader_(reader), writer_(writer) {}

Serializer::Serializer(IReadWriter* stream) : reader_(stream), writer_(stream) {}

Serializer::~Serializer() {
    // Callbacks that never ran go in registry order: priority by priority.
    for (auto& [priority, callbacks] : afterDeserializationCallbacks_) {
        callbacks.clear();
    }
}

size_t Serializer::read(void* buffer, size_t size) {
    if (!reader_) {
        throw ExceptionCore("no reader defined", "", "", 0);
    }
    bytesRequested_ += size;
    return reader_->read(buffer, size);
}

bool Serializer::eof() {
    if (!reader_) {
        throw ExceptionCore("no reader defined", "", "", 0);
    }
    return reader_->eof();
}

void Serializer::skip(int64_t count) {
    if (!reader_) {
        throw ExceptionCore("no reader defined", "", "", 0);
    }
    reader_->skip(count);
}

bool Serializer::hasFormatVersion() const {
    return reader_ ? reader_->hasFormatVersion() : false;
}

int32_t Serializer::getFormatVersion() const {
    return reader_ ? reader_->getFormatVersion() : 0;
}

size_t Serializer::write(const void* data, size_t size) {
    if (!writer_) {
        throw ExceptionCore("no writer defined", "", "", 0);
    }
    bytesWritten_ += size;
    if (size == 0) {
        return 0;
    }
    return writer_->write(data, size);
}

template <typename T> Serializer& Serializer::readValue(T& value, const char* failure) {
    if (Serializer::read(&value, sizeof(T)) != sizeof(T)) {
        throw ExceptionCore(failure, "", "", 0);
    }
    if constexpr (sizeof(T) > 1) {
        // The underlying stream knows its byte order, never our own flag.
        if (reader_->isLittleEndian() != isLittleEndianHost()) {
            reverseBytes(value);
        }
    }
    return *this;
}

template <typename T> Serializer& Serializer::writeValue(T value, const char* failure) {
    if constexpr (sizeof(T) > 1) {
        if (writer_ && writer_->isLittleEndian() != isLittleEndianHost()) {
            reverseBytes(value);
        }
    }
    if (Serializer::write(&value, sizeof(T)) != sizeof(T)) {
        throw ExceptionCore(failure, "", "", 0);
    }
    return *this;
}

Serializer& Serializer::readInt8(int8_t& value) {
    return readValue(value, "unable to read a 8 bits integer");
}

Serializer& Serializer::readChar(char& value) {
    return readValue(value, "unable to read a char");
}

Serializer& Serializer::readUInt8(uint8_t& value) {
    return readValue(value, "unable to read an unsigned 8 bits integer");
}

Serializer& Serializer::readBool(bool& value) {
    // Read as a byte: any byte other than 0 is true, and no stray byte ends up
    // in the storage of a bool.
    uint8_t byte = 0;
    readValue(byte, "unable to read the bool");
    value = byte != 0;
    return *this;
}

Serializer& Serializer::readInt16(int16_t& value) {
    return readValue(value, "unable to read a 16 bits integer");
}

Serializer& Serializer::readUInt16(uint16_t& value) {
    return readValue(value, "unable to read an unsigned 16 bits integer");
}

Serializer& Serializer::readInt32(int32_t& value) {
    return readValue(value, "unable to read a 32 bits integer");
}

Serializer& Serializer::readUInt32(uint32_t& value) {
    return readValue(value, "unable to read an unsigned 32 bits integer");
}

Serializer& Serializer::readFloat(float& value) {
    return readValue(value, "unable to read the float");
}

Serializer& Serializer::readInt64(int64_t& value) {
    return readValue(value, "unable to read a 64 bits integer");
}

Serializer& Serializer::readUInt64(uint64_t& value) {
    return readValue(value, "unable to read an unsigned 64 bits integer");
}

Serializer& Serializer::readDouble(double& value) {
    return readValue(value, "unable to read the double");
}

Serializer& Serializer::readString(std::string& value) {
    uint32_t length = 0;
    readUInt32(length);
    if (length == 0) {
        value.clear();
        return *this;
    }
    if (length <= stringChunk) {
        value.resize(length);
        if (Serializer::read(value.data(), length) != length) {
            throw ExceptionCore("unable to read the string", "", "", 0);
        }
        return *this;
    }
    // Grow only as far as the stream actually delivers.
    std::string text;
    size_t done = 0;
    while (done < length) {
        const size_t part = std::min<size_t>(stringChunk, length - done);
        text.resize(done + part);
        if (Serializer::read(text.data() + done, part) != part) {
            throw ExceptionCore("unable to read the string", "", "", 0);
        }
        done += part;
    }
    value.swap(text);
    return *this;
}

Serializer& Serializer::writeUInt8(uint8_t value) {
    return writeValue(value, "unable to write an unsigned 8 bits integer");
}

Serializer& Serializer::writeBool(bool value) {
    return writeValue(static_cast<uint8_t>(value ? 1 : 0), "unable to write the bool");
}

Serializer& Serializer::writeInt16(int16_t value) {
    return writeValue(value, "unable to write a 16 bits integer");
}

Serializer& Serializer::writeInt32(int32_t value) {
    return writeValue(value, "unable to write a 32 bits integer");
}

Serializer& Serializer::writeUInt32(uint32_t value) {
    return writeValue(value, "unable to write an unsigned 32 bits integer");
}

Serializer& Serializer::writeFloat(float value) {
    return writeValue(value, "unable to write the float");
}

Serializer& Serializer::writeInt64(int64_t value) {
    return writeValue(value, "unable to write a 64 bits integer");
}

Serializer& Serializer::writeUInt64(uint64_t value) {
    return writeValue(value, "unable to write an unsigned 64 bits integer");
}

Serializer& Serializer::writeDouble(double value) {
    return writeValue(value, "unable to write the double");
}

Serializer& Serializer::writeString(std::string_view value) {
    if (value.size() > UINT32_MAX) {
        throw ExceptionCore("unable to write the string", "", "", 0);
    }
    writeUInt32(static_cast<uint32_t>(value.size()));
    if (Serializer::write(value.data(), value.size()) != value.size()) {
        throw ExceptionCore("unable to write the string", "", "", 0);
    }
    return *this;
}

Serializer& Serializer::writeEntityRef(const Entity* entity) {
    writeUInt32(entity ? entity->getId() : 0);
    if (entity && entityHook_) {
        entityHook_->onEntity(entity);
    }
    return *this;
}

uint64_t Serializer::readListCount() {
    if (hasFormatVersion() && getFormatVersion() < firstVersionWithWideListCounts) {
        uint32_t count = 0;
        readUInt32(count);
        return count;
    }
    uint64_t count = 0;
    readUInt64(count);
    return count;
}

void Serializer::readEntityIds(uint64_t count, std::vector<uint32_t>& ids) {
    uint64_t left = count;
    while (left != 0) {
        const size_t part = static_cast<size_t>(std::min<uint64_t>(idChunk, left));
        const size_t first = ids.size();
        ids.resize(first + part);
        const size_t bytes = part * sizeof(uint32_t);
        // A reader may deliver a large request in pieces; only nothing at all
        // means the stream has run dry.
        auto* target = reinterpret_cast<unsigned char*>(ids.data() + first);
        size_t got = 0;
        while (got < bytes) {
            const size_t delivered = Serializer::read(target + got, bytes - got);
            if (delivered == 0)
                break;
            got += delivered;
        }
        if (got != bytes) {
            ids.resize(first);
            throw ExceptionCore("unable to read an unsigned 32 bits integer", "", "", 0);
        }
        if (reader_->isLittleEndian() != isLittleEndianHost()) {
            for (size_t i = first; i < ids.size(); ++i)
                reverseBytes(ids[i]);
        }
        left -= part;
    }
}

Module* Serializer::readModule() {
    std::string name;
    readString(name);
    Module* module = OrmelCore::instance()->findModule(name);
    if (!module) {
        printLog("unable to find module %s\n", name.c_str());
        return nullptr;
    }
    module->readModule(*this);
    return module;
}

void Serializer::addAfterDeserializationCallback(AfterDeserializationCallback* callback) {
    std::unique_ptr<AfterDeserializationCallback> owned(callback);
    if (!owned) {
        return;
    }
    ThreadLock guard(lock_);
    afterDeserializationCallbacks_[owned->priority].push_back(std::move(owned));
}

void Serializer::moveAfterDeserializationCallbacksTo(Serializer& other) {
    if (&other == this) {
        return;
    }
    {
        ThreadLock guard(other.lock_);
        for (auto& [priority, callbacks] : afterDeserializationCallbacks_) {
            auto& target = other.afterDeserializationCallbacks_[priority];
            target.splice(target.end(), callbacks);
        }
    }
    ThreadLock guard(lock_);
    afterDeserializationCallbacks_.clear();
}

size_t Serializer::countAfterDeserializationCallbacks() const {
    ThreadLock guard(lock_);
    size_t count = 0;
    for (const auto& [priority, callbacks] : afterDeserializationCallbacks_) {
        count += callbacks.size();
    }
    return count;
}

} // namespace Ormel::Core
