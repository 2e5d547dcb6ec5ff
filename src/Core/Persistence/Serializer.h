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

#include "Core/Persistence/IReadWriter.h"
#include "Core/Threads/Mutex.h"

namespace Ormel::Core {

class Entity;
class Module;
template <typename T> class LinkedList;
template <typename V, typename E> struct PolygonGroupValue;

// Where a pointer to an entity waits for that entity while a stream is read:
// once the entity exists, `set` stores it into the pointer. The record for
// a pointer to T is TypedPointerAddress<T> (Core/EntityReference.h).
class PointerAddress {
public:
    PointerAddress() = default;
    PointerAddress(const PointerAddress&) = delete;
    PointerAddress& operator=(const PointerAddress&) = delete;
    virtual ~PointerAddress() = default;

    // Stores the entity; false (the pointer left none) when it is not of the
    // class the pointer holds.
    virtual bool set(Entity* entity) = 0;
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
    // stream is read: at once when the target has already been read,
    // otherwise by recording where the pointer lives and filling it in when
    // the target arrives or when the whole stream has been read. Shared by the
    // serializers of one load (read on several threads) and owned by whoever
    // drives it. Every operation holds `mutex`. The templates are defined in
    // Core/EntityReference.h, which code that reads references includes.
    //
    // Remapping gives every entity read a fresh id and translates stored ids
    // through the remap table (a stream imported into a session that already
    // holds entities); deferring fills nothing in before resolvePending.
    class EntityResolver {
    public:
        explicit EntityResolver(bool remapping = false, bool deferAll = false)
            : remapping(remapping), deferAll(deferAll) {}
        EntityResolver(const EntityResolver&) = delete;
        EntityResolver& operator=(const EntityResolver&) = delete;
        // Drops the records still waiting.
        ~EntityResolver();

        // Called right after a reference's stored id has been read. The
        // target becomes none, then the entity when it can be found now;
        // otherwise a record waits for it. Id 0 records nothing. A target
        // that is not a T stays none.
        template <typename T> void resolve(uint32_t storedId, T*& target);

        // Tracks the records left waiting by one entity read on this thread,
        // so that a failed read can take them back (Core/EntityReference.h).
        class ReadScope;

        // Called once an entity has been read, carrying the id it was stored
        // with. Remapping: it gets a fresh id from the Core's table and the
        // remap table maps the stored id to it. Otherwise it is registered
        // under the stored id (an id held by another live entity is refused
        // with ExceptionCore). Then, unless deferring, the records waiting for
        // the stored id are given the entity and dropped.
        void entityRead(Entity* entity);

        // Fills in every waiting reference whose target now exists and drops
        // all records (the others stay none); deferring ends.
        void resolvePending();

        // The waiting references still unset, each logged at DEBUG.
        uint32_t countUnassigned();

        // References whose stored id named an entity of another class (left
        // none): a stream that holds any is damaged.
        uint32_t countTypeMismatches();

        // The entity of that id in the Core's table; none for id 0.
        Entity* getEntity(uint32_t id) const;

        // Appends a record to the pending vector of the stored id (taking
        // ownership) and tells the calling thread's read scope; under mutex.
        void addPending(uint32_t storedId, PointerAddress* record);

        Mutex mutex;
        // Stored id -> records of the pointers waiting for that entity (owned).
        std::map<uint32_t, std::vector<PointerAddress*>> pending;
        // Entities read get fresh ids; stored ids translate through remapTable.
        bool remapping = false;
        std::map<uint32_t, uint32_t> remapTable;
        // No reference is filled in before the pending ones are resolved.
        bool deferAll = false;
        uint32_t typeMismatches = 0;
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
    // Whether the stream holds what the format has had since `version`: a
    // stream without a format version is of the current format.
    bool readsFormatFrom(int32_t version) const { return !hasFormatVersion() || getFormatVersion() >= version; }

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

    // Reads a reference's id (readUInt32) and hands it with the target to
    // the resolver. Without a resolver the target is left alone. Defined in
    // Core/EntityReference.h.
    template <typename T> Serializer& readEntityRef(T*& target);

    // The entry count of a stored list: 32-bit in streams of format versions
    // below 20000011, 64-bit from that version on and in streams without a
    // format version.
    uint64_t readListCount();
    // The list readers are defined in Core/ReferenceList.h.
    // A list of references: the count, then one 32-bit id per entry (0 for
    // none). The list's previous nodes are destroyed first; each entry is a
    // new node whose pointer goes through the resolver (it stays none
    // without one). A stream that runs dry throws ExceptionCore and leaves
    // the list empty with no reference waiting.
    template <typename T> Serializer& readElementReferenceList(LinkedList<T*>*& list);
    // The same list under the name entity readers use for their own lists.
    template <typename T> Serializer& readEntityRefList(LinkedList<T*>*& list);
    // A list of polygon groups: the count, then per group its element list
    // (as above) and its value as three 32-bit floats, given to the value's
    // constructor. Failures as above.
    template <typename V, typename E>
    Serializer& readPolygonGroupList(LinkedList<PolygonGroupValue<V, E>>*& list);

    // A module block: the module's name, then what the module reads itself.
    // An unknown name is logged and gives none, with nothing read beyond it.
    Module* readModule();

    // Takes ownership; appended to the list of the callback's priority.
    void addAfterDeserializationCallback(AfterDeserializationCallback* callback);
    // Moves every registered callback behind the other serializer's callbacks
    // of the same priority; this registry ends empty.
    void moveAfterDeserializationCallbacksTo(Serializer& other);
    size_t countAfterDeserializationCallbacks() const;
    // Resolves the resolver's pending references, then runs every registered
    // callback, priority by priority from the lowest, those of one priority
    // in parallel; each is deleted once it has run (or thrown: the failure
    // is logged and the others still run). Callbacks registered meanwhile
    // wait for the next run.
    void runAfterDeserializationCallbacks();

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
    // Appends count ids read in bounded chunks, so that a damaged count costs
    // no more memory than the stream actually delivers.
    void readEntityIds(uint64_t count, std::vector<uint32_t>& ids);
    template <typename T> void buildReferenceList(const uint32_t* ids, size_t count, LinkedList<T*>*& list);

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
