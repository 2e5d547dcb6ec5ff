// Writing and reading state files. Entities are serialised by parallel jobs;
// one writer thread appends the records and notes where each begins. The
// file has no header or index: the state's offsets map locates the records.

#include "Core/Memory/Allocator.h"
#include "Core/Threads/Consumer.h"
#include "Core/Entities/Entity.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/Threads/Mutex.h"
#include "Core/OrmelCore.h"
#include "Core/Threads/Parallel.h"
#include "Core/Events/Progress.h"
#include "Core/Persistence/ProjectFile.h"
#include "Core/Persistence/RegularFile.h"
#include "Core/Persistence/Serializer.h"
#include "Core/System/Paths.h"
#include "Core/Undo/UndoRedoManager.h"
#include "Core/Undo/UndoState.h"
#include "Core/Persistence/WriteBuffer.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace Ormel::Core {

namespace {

// State files carry no version: they are always read as the current format.
class FileVersion : public RegularFile {
public:
    using RegularFile::RegularFile;
    bool hasFormatVersion() const override { return true; }
    std::int32_t getFormatVersion() const override { return OrmelFile::currentFormatVersion; }
};

} // namespace

std::string nextStateFilePath() {
    static Mutex counterMutex;
    static std::int32_t counter = 0;
    std::int32_t number = 0;
    {
        ThreadLock lock(counterMutex);
        number = ++counter;
    }
    const std::string folder = OrmelCore::instance()->getTempDirectory();
    // Without a session folder the path would start at the root.
    if (folder.empty())
        throw ExceptionCore("no session temporary directory for the undo state files", "", "", 0);
    return folder + "/undo/" + std::to_string(number);
}

class StateExporter : public Producer {
public:
    class WriteProduct : public Producer::Product {
    public:
        WriteBuffer buffer;
        std::uint32_t id = 0;
        ORMEL_POOLED_ALLOCATION(WriteProduct)
    };

    class WriteConsumer : public Consumer {
    public:
        WriteConsumer(RegularFile& file, std::map<std::uint32_t, std::int64_t>& offsets, std::int32_t progressSteps)
            : Consumer("Consumer thread", true), file_(file), offsets_(offsets) {
            if (progressSteps >= 0)
                progress_ = std::make_unique<Progress>(progressSteps, "");
        }
        ~WriteConsumer() override = default;

        void consume(Producer::Product* product) override {
            auto* record = static_cast<WriteProduct*>(product);
            offsets_[record->id] = file_.tell();
            if (record->buffer.writeTo(file_) != record->buffer.getSize())
                throw ExceptionFile("unable to write file %s", "", "", 0, file_.getPath().c_str());
            if (progress_)
                progress_->advance();
        }

    private:
        RegularFile& file_;
        std::map<std::uint32_t, std::int64_t>& offsets_;
        std::unique_ptr<Progress> progress_;
    };

    class WriteJob : public Parallel::CallBack {
    public:
        WriteJob(StateExporter& exporter, std::vector<std::uint32_t> ids) : exporter_(exporter), ids_(std::move(ids)) {}
        void run() override {
            for (std::uint32_t id : ids_) {
                Entity* entity = lookupEntity(id);
                if (entity == nullptr)
                    continue;
                std::unique_ptr<WriteProduct> product(new WriteProduct);
                product->id = id;
                Serializer serializer(nullptr, &product->buffer);
                entity->saveTo(serializer, false);
                exporter_.produce(product.release());
            }
        }

    private:
        StateExporter& exporter_;
        std::vector<std::uint32_t> ids_;
    };

    // Writes the records of the state's modified, then created entities.
    static void exportState(UndoRedoState& state, bool withProgress) {
        static constexpr std::size_t batchSize = 256;
        RegularFile file(state.filePath);
        file.open(FILE_MODE_WRITE);
        const std::int32_t steps =
            withProgress ? static_cast<std::int32_t>(state.created.size() + state.modified.size()) : -1;
        StateExporter exporter;
        WriteConsumer consumer(file, state.offsets, steps);
        struct ConsumerScope {
            StateExporter& exporter;
            ~ConsumerScope() { exporter.setConsumer(nullptr); }
        } scope{exporter};
        consumer.start();
        exporter.setConsumer(&consumer);
        std::int32_t failedJobs = 0;
        std::string firstFailure;
        {
            // Jobs serialise entities the calling thread may be recording:
            // nothing they do belongs to a step.
            Parallel group;
            group.deleteJobsWhenDone = true;
            for (const std::vector<std::uint32_t>* ids : {&state.modified, &state.created}) {
                for (std::size_t first = 0; first < ids->size(); first += batchSize) {
                    const std::size_t last = std::min(ids->size(), first + batchSize);
                    group.run(new WriteJob(exporter, std::vector<std::uint32_t>(ids->begin() + static_cast<std::ptrdiff_t>(first),
                                                                                ids->begin() + static_cast<std::ptrdiff_t>(last))));
                }
            }
            group.wait();
            failedJobs = group.getFailedJobCount();
            firstFailure = group.getFirstFailureMessage();
        }
        exporter.finish();
        if (failedJobs > 0)
            throw ExceptionCore("unable to save an entity: %s", "", "", 0, firstFailure.c_str());
        if (file.flush() != 0 || file.close() != 0)
            throw ExceptionFile("unable to write file %s", "", "", 0, state.filePath.c_str());
    }
};

void UndoRedoState::writeStateFile(bool withProgress) {
    try {
        filePath = nextStateFilePath();
        StateExporter::exportState(*this, withProgress);
    } catch (const Exception& exception) {
        // The end of a journalled call has nobody to report to: the state
        // keeps no file, and undoing through it says what could not be
        // restored.
        printWarning("unable to write the undo state file %s: %s\n", filePath.c_str(), exception.getMessage().c_str());
        std::remove(filePath.c_str());
        filePath.clear();
        offsets.clear();
    }
}

void UndoRedoState::restoreEntities(Serializer& serializer, const std::vector<std::uint32_t>& ids, bool inPlace,
                                    Progress* progress) {
    if (filePath.empty() || ids.empty())
        return;
    FileVersion file(filePath);
    file.open(FILE_MODE_READ);
    Serializer reader(&file, nullptr);
    reader.setResolver(serializer.getResolver());
    std::unique_ptr<Progress> ownProgress;
    if (progress == nullptr) {
        ownProgress = std::make_unique<Progress>(static_cast<std::int32_t>(ids.size()), "");
        progress = ownProgress.get();
    }
    std::int32_t lastType = 0;
    for (std::uint32_t id : ids) {
        const auto found = offsets.find(id);
        if (found == offsets.end())
            continue;
        const std::int64_t offset = found->second;
        std::uint32_t typeRead = 0;
        try {
            file.seek(offset, 0);
            if (inPlace) {
                Entity* entity = lookupEntity(id);
                if (entity == nullptr)
                    continue;
                lastType = entity->getTypeId();
                reader.readUInt32(typeRead);
                // A record of another class must not be read into this entity.
                if (static_cast<std::int32_t>(typeRead) != entity->getTypeId()) {
                    printWarning("entity %u has type %d but its undo record has type %d: not restored\n", id,
                                 entity->getTypeId(), static_cast<int>(typeRead));
                    continue;
                }
                Serializer::EntityResolver::ReadScope references(reader.getResolver());
                UndoRedoManager::ThreadDisabler noRecording;
                entity->read(reader);
            } else {
                Entity* entity = readEntity(reader);
                if (entity == nullptr) {
                    printWarning("error while deserializing an entity at offset %d (last entity type = %d) \n",
                                 static_cast<int>(offset), lastType);
                    continue;
                }
                lastType = entity->getTypeId();
            }
            progress->advance();
        } catch (const Exception& exception) {
            printWarning("error while deserializing an entity of type %d at offset %d (last entity type = %d) \n",
                         static_cast<int>(typeRead), static_cast<int>(offset), lastType);
            exception.log();
        }
    }
    reader.moveAfterDeserializationCallbacksTo(serializer);
    file.close();
}

namespace {

// Copies `size` bytes from one open file to another.
bool copyBytes(std::FILE* from, std::FILE* to, std::int64_t size) {
    char chunk[65536];
    while (size > 0) {
        const std::size_t part = static_cast<std::size_t>(std::min<std::int64_t>(size, sizeof chunk));
        if (std::fread(chunk, 1, part, from) != part || std::fwrite(chunk, 1, part, to) != part)
            return false;
        size -= static_cast<std::int64_t>(part);
    }
    return true;
}

struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file != nullptr)
            std::fclose(file);
    }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

bool UndoRedoState::absorbPrevious() {
    UndoRedoStep* step = previousStep;
    UndoRedoState* first = step != nullptr ? step->getBefore() : nullptr;
    if (first == nullptr || first->previousStep != nullptr || filePath.empty())
        return false;
    if (first->filePath.empty() && !first->offsets.empty())
        return false;

    // The records of the first state that this state still needs: entities
    // that the step neither wrote again nor destroyed.
    std::vector<std::pair<std::int64_t, std::uint32_t>> byOffset;
    for (const auto& [id, offset] : first->offsets)
        byOffset.emplace_back(offset, id);
    std::sort(byOffset.begin(), byOffset.end());
    const std::set<std::uint32_t> gone(destroyed.begin(), destroyed.end());

    const std::string newPath = nextStateFilePath();
    std::map<std::uint32_t, std::int64_t> newOffsets = offsets;
    std::set<std::uint32_t> copied;
    bool ok = true;
    {
        FileHandle out(openFile(newPath, "wb"));
        FileHandle own(openFile(filePath, "rb"));
        FileHandle old(first->filePath.empty() ? nullptr : openFile(first->filePath, "rb"));
        ok = out && own && (old || byOffset.empty());
        if (ok) {
            std::fseek(own.get(), 0, SEEK_END);
            const std::int64_t ownSize = std::ftell(own.get());
            std::fseek(own.get(), 0, SEEK_SET);
            ok = copyBytes(own.get(), out.get(), ownSize);
        }
        std::int64_t oldSize = 0;
        if (ok && old) {
            std::fseek(old.get(), 0, SEEK_END);
            oldSize = std::ftell(old.get());
        }
        for (std::size_t index = 0; ok && index < byOffset.size(); ++index) {
            const auto [offset, id] = byOffset[index];
            if (offsets.count(id) != 0 || gone.count(id) != 0)
                continue;
            const std::int64_t end = index + 1 < byOffset.size() ? byOffset[index + 1].first : oldSize;
            newOffsets[id] = std::ftell(out.get());
            ok = std::fseek(old.get(), offset, SEEK_SET) == 0 && copyBytes(old.get(), out.get(), end - offset);
            copied.insert(id);
        }
        if (out && std::fflush(out.get()) != 0)
            ok = false;
    }
    if (!ok) {
        std::remove(newPath.c_str());
        return false;
    }

    std::vector<PropertyReplay> replays;
    for (const PropertyReplay& replay : first->carriedReplays)
        if (copied.count(replay.first) != 0)
            replays.push_back(replay);
    for (const auto& [id, change] : step->getPropertyChanges())
        if (copied.count(id) != 0)
            replays.emplace_back(id, change);
    replays.insert(replays.end(), carriedReplays.begin(), carriedReplays.end());

    std::remove(filePath.c_str());
    filePath = newPath;
    offsets = std::move(newOffsets);
    carriedReplays = std::move(replays);
    previousStep = nullptr;
    first->nextStep = nullptr;
    delete step;
    delete first;
    return true;
}

} // namespace Ormel::Core
