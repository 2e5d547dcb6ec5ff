#pragma once
// The project file (".olm"): a whole session in one file. A header (product,
// version, date, customer, byte order, format version), one block per module
// of the Core, then one size-prefixed block per live entity, all
// little-endian. Saving serialises the entities on the worker pool and funnels
// the finished blocks through one writer thread into a temporary file beside
// the target, which replaces the target only once everything was written.
// Loading reads the blocks on the calling thread and decodes them on the
// worker pool in batches of 64, then links the entities and lets the modules
// finish. Files of a format older than 19000000 go through the external
// migration tool first.

#include "Core/Threads/Consumer.h"
#include "Core/Persistence/RegularFile.h"
#include "Core/Persistence/Serializer.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::Core {

class Module;

// Thrown by the header check once an old file has been converted: the load
// starts again from the (possibly new) path.
class ExceptionOldOLMFile {};
// The user refused the conversion of an old file.
class ExceptionCancelRead {};

class OrmelFile : public RegularFile, public Producer {
public:
    static constexpr std::int32_t currentFormatVersion = 20020037;
    // Files from this version on are read directly; older ones are converted.
    static constexpr std::int32_t oldestReadableFormatVersion = 19000000;
    // Stored entity ids above this one are refused: the table's counter would
    // come close to wrapping round to 0.
    static constexpr std::uint32_t highestEntityId = 0x7FFFFFFFu;

    explicit OrmelFile(const std::string& path);
    ~OrmelFile() override;

    // Writes the session to the file's path. Throws on any failure; the
    // previous file at the path is then left untouched.
    void save();
    // Replaces the session by the file's content and makes the path the
    // session's project. Returns normally when the user refused the upgrade
    // of an old file (the session is then unchanged). On any engine error the
    // session is left empty and the error is rethrown.
    void load();

    bool hasFormatVersion() const override { return true; }
    std::int32_t getFormatVersion() const override { return formatVersion_; }

    // The steps of save and load, on the open file.
    void writeHeader();
    void writeModules();
    // One module block (size, name, the module's data) at the current
    // position, as the native scene exporter writes them.
    void writeModuleBlock(Module& module);
    void writeEntities();
    void readHeader(Serializer& serializer);
    void readModules(Serializer& serializer);
    void readEntities(Serializer& serializer);
    // Converts the old file with the migration tool after asking the user;
    // the file's path becomes the converted file's. Throws
    // ExceptionCancelRead when the user refuses, ExceptionCore "Format upgrade
    // failed" when the tool fails or leaves an old file twice.
    void upgradeFormat();

    // Reads only the header's format version of the file at `path`. Throws
    // ExceptionFile when it cannot be opened and ExceptionCore when the
    // header is cut short.
    static std::int32_t readFormatVersionOf(const std::string& path);

    class WriteProduct;
    class WriteJob;
    class ReadJob;
    class WriteConsumer;

protected:
    // The installation directory followed by "/olmmigrationtool".
    virtual std::string getMigrationToolPath() const;

private:
    void loadOnce();
    // Bytes between the read position and the end of the file.
    std::uint64_t bytesLeft();
    // Fails the load with "prematured end of file" when fewer than `size`
    // bytes are left.
    void checkBytesLeft(std::uint64_t size);
    void writeRawUInt32At(std::int64_t position, std::uint32_t value);
    // Runs the tool from `source` into a new file beside `destination`, which
    // replaces it only when the tool succeeded; returns false when the tool
    // succeeded but left a file that is still of an old format.
    bool migrate(const std::string& source, const std::string& destination);

    std::int32_t formatVersion_ = 0;
    std::int64_t fileSize_ = 0;
    Serializer::ReferenceResolver resolver_;
    // Set by read jobs that met an id 0 or an id above highestEntityId.
    std::atomic<std::uint32_t> invalidEntityIds_{0};
    std::atomic<std::uint32_t> firstInvalidEntityId_{0};
};

} // namespace Ormel::Core
