// Saving a session: header and modules on the calling thread, entities
// serialised by parallel jobs and written by one writer thread, all into a
// temporary file that replaces the target only when everything succeeded.

#include "Core/Memory/Allocator.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/OrmelCore.h"
#include "Core/Threads/Parallel.h"
#include "Core/Events/Progress.h"
#include "Core/Persistence/ProjectFile.h"
#include "Core/System/Directories.h"
#include "Core/System/Paths.h"
#include "Core/System/WholeFiles.h"
#include "Core/Persistence/WriteBuffer.h"

#include <memory>

namespace Ormel::Core {

// One entity serialised alone: its type code, then its write operation.
class OrmelFile::WriteProduct : public Producer::Product {
public:
    WriteBuffer buffer;
    ORMEL_POOLED_ALLOCATION(WriteProduct)
};

class OrmelFile::WriteJob : public Parallel::CallBack {
public:
    WriteJob(OrmelFile& file, std::vector<Entity*> batch) : file_(file), batch_(std::move(batch)) {}

    void run() override {
        for (Entity* entity : batch_) {
            std::unique_ptr<WriteProduct> product(new WriteProduct);
            Serializer serializer(nullptr, &product->buffer);
            entity->saveTo(serializer, false);
            file_.produce(product.release());
        }
    }

private:
    OrmelFile& file_;
    std::vector<Entity*> batch_;
};

class OrmelFile::WriteConsumer : public Consumer {
public:
    WriteConsumer(Progress& progress, OrmelFile& file) : Consumer("Consumer thread", true), progress_(progress), file_(file) {}
    ~WriteConsumer() override = default;

    void consume(Producer::Product* product) override {
        const WriteBuffer& buffer = static_cast<WriteProduct*>(product)->buffer;
        Serializer serializer(nullptr, &file_);
        serializer.writeUInt64(buffer.getSize());
        if (buffer.getSize() > 0 && buffer.writeTo(file_) != buffer.getSize())
            throw ExceptionFile("unable to write file %s", "", "", 0, file_.getPath().c_str());
        progress_.advance();
    }

private:
    Progress& progress_;
    OrmelFile& file_;
};

void OrmelFile::writeEntities() {
    static constexpr std::size_t batchSize = 256;
    const std::vector<Entity*> entities = OrmelCore::instance()->getDataBase().listEntities();
    const std::uint32_t count = static_cast<std::uint32_t>(entities.size());
    printInfo("%d entities to save\n", static_cast<int>(count));
    Serializer serializer(nullptr, this);
    serializer.writeUInt32(count);

    Progress progress(static_cast<std::int32_t>(count), "writing entities");
    WriteConsumer consumer(progress, *this);
    struct ConsumerScope {
        OrmelFile& file;
        ~ConsumerScope() { file.setConsumer(nullptr); }
    } scope{*this};
    consumer.start();
    setConsumer(&consumer);

    std::int32_t failedJobs = 0;
    std::string firstFailure;
    {
        Parallel group;
        group.deleteJobsWhenDone = true;
        std::vector<Entity*> batch;
        batch.reserve(batchSize);
        for (Entity* entity : entities) {
            batch.push_back(entity);
            if (batch.size() == batchSize) {
                group.run(new WriteJob(*this, std::move(batch)));
                batch = {};
                batch.reserve(batchSize);
            }
        }
        if (!batch.empty())
            group.run(new WriteJob(*this, std::move(batch)));
        group.wait();
        failedJobs = group.getFailedJobCount();
        firstFailure = group.getFirstFailureMessage();
    }
    // Throws the writer thread's first failure.
    finish();
    // A missing entity block would make the whole file unreadable.
    if (failedJobs > 0)
        throw ExceptionCore("unable to save an entity: %s", "", "", 0, firstFailure.c_str());
}

void OrmelFile::save() {
    Progress progress(1, "Saving project ...");
    const std::string target = path_;
    createDirectory(Core::getDirectory(target), false);
    // A new file under a name nobody could plant a link at, which keeps the
    // mode of the project it replaces.
    ReplacingFile replacing(target);
    try {
        openDescriptor(replacing.release());
        writeHeader();
        writeModules();
        writeEntities();
        if (flush() != 0)
            throw ExceptionFile("unable to write file %s", "", "", 0, target.c_str());
        if (close() != 0)
            throw ExceptionFile("unable to write file %s", "", "", 0, target.c_str());
    } catch (...) {
        close();
        throw;
    }
    replacing.commit();
    progress.advance();
}

} // namespace Ormel::Core
