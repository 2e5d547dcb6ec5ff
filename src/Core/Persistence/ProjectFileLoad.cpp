// Loading a session: the calling thread reads the file, checking every size
// against the bytes left before it allocates; worker jobs decode the entity
// blocks in batches of 64.

#include "Core/Entities/EntityReference.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/Entities/Module.h"
#include "Core/OrmelCore.h"
#include "Core/Threads/Parallel.h"
#include "Core/Events/Progress.h"
#include "Core/Persistence/ProjectFile.h"
#include "Core/Persistence/ReadBuffer.h"

#include <limits>
#include <memory>

namespace Ormel::Core {

class OrmelFile::ReadJob : public Parallel::CallBack {
public:
    ReadJob(Progress& progress, Serializer& main, OrmelFile& file, std::vector<std::unique_ptr<ReadBuffer>> batch)
        : progress_(progress), main_(main), file_(file), batch_(std::move(batch)) {}

    void run() override {
        for (std::unique_ptr<ReadBuffer>& buffer : batch_) {
            readOne(*buffer);
            buffer.reset();
            progress_.advance();
        }
    }

private:
    void readOne(ReadBuffer& buffer) {
        // The id follows the type code. An id the table cannot hold safely is
        // not given to the entity reader at all.
        if (buffer.getSize() >= 8) {
            const unsigned char* bytes = buffer.getData() + 4;
            const std::uint32_t id = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                     static_cast<std::uint32_t>(bytes[2]) << 16 |
                                     static_cast<std::uint32_t>(bytes[3]) << 24;
            if (id == 0 || id > highestEntityId) {
                std::uint32_t none = 0;
                file_.firstInvalidEntityId_.compare_exchange_strong(none, id == 0 ? 0 : id);
                ++file_.invalidEntityIds_;
                printWarning("invalid entity id %u\n", id);
                return;
            }
        }
        Serializer serializer(&buffer, nullptr);
        serializer.setResolver(main_.getResolver());
        if (readEntity(serializer) == nullptr)
            printInfo("unable to read an entity\n");
        serializer.moveAfterDeserializationCallbacksTo(main_);
    }

    Progress& progress_;
    Serializer& main_;
    OrmelFile& file_;
    std::vector<std::unique_ptr<ReadBuffer>> batch_;
};

void OrmelFile::readModules(Serializer& serializer) {
    std::uint32_t count = 0;
    serializer.readUInt32(count);
    for (std::uint32_t index = 0; index < count; ++index) {
        std::uint32_t size = 0;
        serializer.readUInt32(size);
        checkBytesLeft(size);
        // The module reads from a copy of its block, so that a module whose
        // layout changed can neither read into the next block nor leave the
        // file anywhere but at the block's end.
        ReadBuffer block;
        block.setFormatVersion(formatVersion_);
        if (block.fillFromReader(*this, size) != size)
            throw ExceptionCore("prematured end of file", "", "", 0);
        Serializer moduleSerializer(&block, nullptr);
        moduleSerializer.setResolver(&resolver_);
        try {
            if (moduleSerializer.readModule() == nullptr) {
                printWarning("unable to load a module\n");
                continue;
            }
            if (block.getPosition() != block.getSize())
                printWarning("the module has changed on this version\n");
        } catch (const Exception& exception) {
            exception.log();
            printWarning("the module has changed on this version\n");
        }
        moduleSerializer.moveAfterDeserializationCallbacksTo(serializer);
    }
}

void OrmelFile::readEntities(Serializer& serializer) {
    static constexpr std::size_t batchSize = 64;
    std::uint32_t count = 0;
    serializer.readUInt32(count);
    const std::int32_t steps =
        count > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) ? -1 : static_cast<std::int32_t>(count);
    Progress progress(steps, "reading entities");
    printInfo("%d entities to read\n", static_cast<int>(count));

    std::uint64_t blocksRead = 0;
    {
        Parallel group;
        group.deleteJobsWhenDone = true;
        bool end = false;
        while (!end) {
            std::vector<std::unique_ptr<ReadBuffer>> batch;
            while (batch.size() < batchSize) {
                if (blocksRead == count || bytesLeft() == 0) {
                    end = true;
                    break;
                }
                std::uint64_t size = 0;
                serializer.readUInt64(size);
                if (size > bytesLeft()) {
                    printWarning("Unable to read entity of size %llu\n", static_cast<unsigned long long>(size));
                    end = true;
                    break;
                }
                auto buffer = std::make_unique<ReadBuffer>();
                buffer->setFormatVersion(formatVersion_);
                if (size > 0 && buffer->fillFromReader(*this, size) != size) {
                    printWarning("Unable to read entity of size %llu\n", static_cast<unsigned long long>(size));
                    end = true;
                    break;
                }
                batch.push_back(std::move(buffer));
                ++blocksRead;
            }
            if (batch.empty())
                break;
            if (batch.size() < batchSize)
                end = true;
            group.run(new ReadJob(progress, serializer, *this, std::move(batch)));
        }
        // The group finishes the jobs it was given while this leaves.
        if (blocksRead != count)
            throw ExceptionCore("prematured end of file", "", "", 0);
        printDebug("deserializing\n");
        group.wait();
    }
    OrmelCore::instance()->getDataBase().getIdProvider().rebuildFreeIndices();
    if (invalidEntityIds_ > 0)
        throw ExceptionCore("invalid entity id %u in file %s", "", "", 0, firstInvalidEntityId_.load(), path_.c_str());
}

void OrmelFile::loadOnce() {
    OrmelCore& core = *OrmelCore::instance();
    OrmelCore::SessionWriteGuard sessionLock(core);
    core.setLoading(true);
    struct LoadingFlag {
        OrmelCore& core;
        ~LoadingFlag() { core.setLoading(false); }
    } loadingFlag{core};

    formatVersion_ = 0;
    invalidEntityIds_ = 0;
    firstInvalidEntityId_ = 0;
    try {
        open(FILE_MODE_READ);
        seek(0, 2);
        fileSize_ = tell();
        seek(0, 0);
        Serializer serializer(this);
        serializer.setResolver(&resolver_);

        printDebug("reading header ...\n");
        readHeader(serializer);
        core.resetSession(false);

        printDebug("reading modules ...\n");
        readModules(serializer);

        printDebug("reading entities ...\n");
        Progress progress(2, "import ormel file");
        readEntities(serializer);
        progress.advance();
        // A reference to an entity of another class cannot be repaired: the
        // entity holding it would keep a hole where the file says there is
        // something.
        if (const uint32_t mismatches = resolver_.countTypeMismatches(); mismatches > 0)
            throw ExceptionCore("%u entity references in file %s name an entity of another type", "", "", 0,
                                mismatches, path_.c_str());
        if (resolver_.countUnassigned() > 0)
            printWarning("Some entities have not been assigned\n");
        printDebug("after deserialize callback ...\n");
        serializer.runAfterDeserializationCallbacks();
        printDebug("after read ...\n");
        for (Module* module : core.getModulesInDependencyOrder()) {
            printDebug("- module %s after load\n", module->getModuleName().c_str());
            module->afterRead(formatVersion_);
        }
        printDebug("after read finished\n");
        progress.advance();
        printDebug("close ...\n");
        close();
        printDebug("deleting read buffer ...\n");
    } catch (const ExceptionOldOLMFile&) {
        close();
        throw;
    } catch (const ExceptionCancelRead&) {
        printInfo("Reading canceled\n");
        close();
        return;
    } catch (const Exception& exception) {
        exception.log();
        close();
        // Whatever was read is dropped: the session is empty and usable.
        core.resetSession(true);
        core.setLoading(false);
        core.notifySessionLoaded();
        throw;
    }
    core.setLoading(false);
    core.notifySessionLoaded();
    core.setSessionFile(path_);
}

void OrmelFile::load() {
    // A converted file has been checked to be of a readable version, so the
    // second pass cannot ask for another conversion.
    for (int pass = 0;; ++pass) {
        try {
            loadOnce();
            return;
        } catch (const ExceptionOldOLMFile&) {
            if (pass > 0)
                throw ExceptionCore("Format upgrade failed", "", "", 0);
            printDebug("reading migrated file ...\n");
        }
    }
}

} // namespace Ormel::Core
