#pragma once
// Typed binary layer over a byte reader and a byte writer. Every persistent
// class writes itself through a Serializer and reads itself back from one:
// fixed-width values in the stream's byte order, length-prefixed strings and
// entity references stored as 32-bit ids. A serializer is itself a reader and
// a writer, so it can be handed to any code that expects a stream.

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Core/IReadWriter.h"
#include "Core/Mutex.h"

namespace Ormel::Core {

class Entity;
class Module;

// Where a pointer to an entity waits for that entity while a stream is read:
// once the entity exists, `set` stores it into the pointer.
class PointerAddress {
public:
    PointerAddress() = default;
    PointerAddress(const PointerAddress&) = delete;
    PointerAddress& operator=(const PointerAddress&) = delete;
    virtual ~PointerAddress() = default;

    virtual void set(Entity* entity) = 0;
    // True while the waiting pointer is still none.
    virtual bool isUnassigned() const = 0;
};

// Work that needs every entity of a stream; registered while reading and run
// after the whole load, lower priorities first.
class AfterDeserializationCallback {
public:
    explicit AfterDeserializationCallback(int32_t priority = 0) : priority(priority) {}
    AfterDeserializationCallback(const AfterDeserializationCallback&) = delete;
    AfterDeserializationCallback& operator=(const AfterDeserializationCallback&) = delete;
    virtual ~AfterDeserializationCallback() = default;

    virtual void run() = 0;

    int32_t priority;
};

class Serializer : public IReadWriter {
public:
    // Write-side hook: told of every entity whose reference is written (never
    // of a none reference). The serializer holds at most one, not owned.
    class EntityPtrCallback {
    public:
        EntityPtrCallback() = default;
        EntityPtrCallback(const EntityPtrCallback&) = delete;
        EntityPtrCallback& operator=(const EntityPtrCallback&) = delete;
        virtual ~EntityPtrCallback() = default;

        virtual void onEntity(const Entity* entity) = 0;
    };

    // Read-side helper that turns stored entity ids into pointers while a
    // project is read; shared by the serializers of one load and owned by
    // whoever drives it. Every operation holds `mutex`.
    class EntityResolver {
    public:
        explicit EntityResolver(bool remapping = false, bool deferAll = false)
            : remapping(remapping), deferAll(deferAll) {}
        EntityResolver(const EntityResolver&) = delete;
        EntityResolver& operator=(const EntityResolver&) = delete;
        // Drops the records still waiting.
        ~EntityResolver();

        // Called once an entity has been read, carrying the id it was stored
        // with: it is registered under that id and, unless deferAll is set,
        // the records waiting for the id are given the entity and dropped.
        // Remapping (a fresh id for every entity read, recorded as stored id
        // -> new id) still throws ExceptionNotYetImplemented.
        void entityRead(Entity* entity);

        Mutex mutex;
        // Stored id -> records of the pointers waiting for that entity (owned).
        std::map<uint32_t, std::vector<PointerAddress*>> pending;
        // Entities read get fresh ids; stored ids translate through remapTable.
        bool remapping = false;
        std::map<uint32_t, uint32_t> remapTable;
        // No reference is filled in before the pending ones are resolved.
        bool deferAll = false;
    };
    using ReferenceResolver = EntityResolver;

    // Either stream may be none; the matching operations then throw.
    Serializer(IReader* reader, IWriter* writer);
    // Reads from and writes to the same stream.
    explicit Serializer(IReadWriter* stream);
    explicit Serializer(IReadWriter& stream) : Serializer(&stream) {}
    Serializer(const Serializer&) = delete;
    Serializer& operator=(const Serializer&) = delete;
    // Callbacks still registered are dropped, in registry order.
    ~Serializer() override;

    // Reader side. read counts the requested size, then forwards; the others
    // forward to the reader (eof and skip throw "no reader defined" without
    // one; the format version is false / 0 without one).
    size_t read(void* buffer, size_t size) override;
    bool eof() override;
    void skip(int64_t count) override;
    bool isLittleEndian() const override { return ownLittleEndian_; }
    bool hasFormatVersion() const override;
    int32_t getFormatVersion() const override;

    // Writer side: write counts the size, then forwards (a size of 0 is not
    // forwarded). tell and seek keep the writer's "Not yet implemented".
    size_t write(const void* data, size_t size) override;

    // Typed values in the stream's byte order. A short transfer throws
    // ExceptionCore with the value's own message.
    Serializer& readInt8(int8_t& value);
    Serializer& readChar(char& value);
    Serializer& readUInt8(uint8_t& value);
    Serializer& readBool(bool& value);
    Serializer& readInt16(int16_t& value);
    Serializer& readUInt16(uint16_t& value);
    Serializer& readInt32(int32_t& value);
    Serializer& readUInt32(uint32_t& value);
    Serializer& readFloat(float& value);
    Serializer& readInt64(int64_t& value);
    Serializer& readUInt64(uint64_t& value);
    Serializer& readDouble(double& value);
    // Unsigned 32-bit byte count, then the bytes as held.
    Serializer& readString(std::string& value);

    // Signed bytes and chars go through writeUInt8, unsigned 16-bit values
    // through writeInt16: the bytes are the same.
    Serializer& writeUInt8(uint8_t value);
    Serializer& writeBool(bool value);
    Serializer& writeInt16(int16_t value);
    Serializer& writeInt32(int32_t value);
    Serializer& writeUInt32(uint32_t value);
    Serializer& writeFloat(float value);
    Serializer& writeInt64(int64_t value);
    Serializer& writeUInt64(uint64_t value);
    Serializer& writeDouble(double value);
    // Strings are limited to 4,294,967,295 bytes.
    Serializer& writeString(std::string_view value);

    // The entity's id (0 for none) as writeUInt32; the installed hook is then
    // told of a non-none entity.
    Serializer& writeEntityRef(const Entity* entity);

    // A module block: the module's name, then what the module reads itself.
    // An unknown name is logged and gives none, with nothing read beyond it.
    Module* readModule();

    // Takes ownership; appended to the list of the callback's priority.
    void addAfterDeserializationCallback(AfterDeserializationCallback* callback);
    // Moves every registered callback behind the other serializer's callbacks
    // of the same priority; this registry ends empty.
    void moveAfterDeserializationCallbacksTo(Serializer& other);
    size_t countAfterDeserializationCallbacks() const;

    IReader* getReader() const { return reader_; }
    IWriter* getWriter() const { return writer_; }
    uint64_t getBytesRequested() const { return bytesRequested_; }
    uint64_t getBytesWritten() const { return bytesWritten_; }

    EntityResolver* getResolver() const { return resolver_; }
    void setResolver(EntityResolver* resolver) { resolver_ = resolver; }
    EntityPtrCallback* getEntityPtrCallback() const { return entityHook_; }
    void setEntityPtrCallback(EntityPtrCallback* callback) { entityHook_ = callback; }

private:
    template <typename T> Serializer& readValue(T& value, const char* failure);
    template <typename T> Serializer& writeValue(T value, const char* failure);

    IReader* reader_ = nullptr;
    IWriter* writer_ = nullptr;
    uint64_t bytesRequested_ = 0;
    uint64_t bytesWritten_ = 0;
    EntityResolver* resolver_ = nullptr;
    // Guards the callback registry only: parallel readers move their
    // callbacks into the load's main serializer while other readers run.
    mutable Mutex lock_;
    std::map<int32_t, std::list<std::unique_ptr<AfterDeserializationCallback>>>
        afterDeserializationCallbacks_;
    EntityPtrCallback* entityHook_ = nullptr;
    bool ownLittleEndian_ = true;
};

} // namespace Ormel::Core
