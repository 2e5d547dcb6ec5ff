#include "Core/Zip/ZipParallelWriter.h"

#include <exception>

#include "Core/Exception.h"
#include "Core/System/Paths.h"

namespace Ormel::Core {

ZipWriterProduct::~ZipWriterProduct() = default;

ZipParallelWriter::ZipParallelWriter(const std::string& path)
    : Consumer("Consumer thread", true), writer_(path), uncaughtAtCreation_(std::uncaught_exceptions()) {
    writer_.create();
}

ZipParallelWriter::~ZipParallelWriter() {
    // The thread uses writer_, which goes before the Consumer base would stop it.
    drain();
    if (std::uncaught_exceptions() > uncaughtAtCreation_)
        return; // writer_'s destructor abandons the archive
    try {
        writer_.close();
    } catch (const Exception&) {
        // Nobody to tell; the destination is left as it was.
    }
}

void ZipParallelWriter::drain() {
    if (!isRunning())
        return;
    push(nullptr);
    join();
}

void ZipParallelWriter::consume(Producer::Product* product) {
    const auto& entry = dynamic_cast<const ZipWriterProduct&>(*product);
    try {
        ZipFileWrite* file = writer_.openFile(getFileName(entry.getContent().getPath()));
        file->open();
        entry.writeTo(*file);
        file->close();
    } catch (...) {
        // Whatever broke an entry (the archive or the content) leaves it
        // incomplete: the archive must not be put in place.
        writer_.markFailed();
        throw;
    }
}

void ZipParallelWriter::close() {
    drain();
    try {
        rethrowFailure();
    } catch (...) {
        try {
            writer_.close();
        } catch (const Exception&) {
            // The entry's failure is the one to report.
        }
        throw;
    }
    writer_.close();
}

} // namespace Ormel::Core
