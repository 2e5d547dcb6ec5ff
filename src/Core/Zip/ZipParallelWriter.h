#pragma once
// A zip archive written by one consumer thread from entries that other threads
// produce: producers build each entry's content in memory and queue it; the
// consumer thread compresses the entries one after the other, in the order
// they were queued, into the top level of the archive.

#include <functional>
#include <memory>
#include <string>

#include "Core/Threads/Consumer.h"
#include "Core/Persistence/File.h"
#include "Core/Zip/ZipArchiveWriter.h"

namespace Ormel::Core {

// One entry for the parallel writer. It owns its content, a write-only file in
// memory whose path names the entry and whose writeTo hands its bytes to a
// writer block by block.
class ZipWriterProduct : public Producer::Product {
public:
    template <typename Content>
    explicit ZipWriterProduct(Content* content)
        : content_(content), writeContent_([content](IWriter& entry) { content->writeTo(entry); }) {}
    // Deletes the content.
    ~ZipWriterProduct() override;

    const File& getContent() const { return *content_; }
    void writeTo(IWriter& entry) const { writeContent_(entry); }

private:
    std::unique_ptr<File> content_;
    std::function<void(IWriter&)> writeContent_;
};

// The owner starts the thread, makes it the consumer of its producers, and
// ends with the producers' finish and close (or simply destroys the writer).
// A failure while writing an entry is kept by the consumer (thrown by finish
// or close) and spoils the archive: close then leaves the destination as it
// was.
class ZipParallelWriter : public Consumer {
public:
    // Creates the archive at once (see ZipArchiveWriter::create); the thread is
    // started by the owner.
    explicit ZipParallelWriter(const std::string& path);
    // Lets the thread write every queued entry, then closes the archive;
    // failures cannot be reported from here (call close for that).
    ~ZipParallelWriter() override;

    // Writes the product as one entry named by the file name of its content's
    // path ("\" read as "/"). Runs on the consumer thread.
    void consume(Producer::Product* product) override;

    // Lets the thread write every queued entry and end, then closes the
    // archive. Throws the first failure of an entry, else what the archive's
    // close throws.
    void close();

private:
    // Queues the end marker and waits for the thread, when it runs.
    void drain();

    ZipArchiveWriter writer_;
    // Exceptions in flight when the writer was made: more at destruction means
    // it is destroyed by unwinding, and the archive is abandoned.
    int uncaughtAtCreation_;
};

} // namespace Ormel::Core
