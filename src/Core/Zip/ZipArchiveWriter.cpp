#include "Core/Zip/ZipArchiveWriter.h"
#include "Core/Zip/ZipFailure.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <minizip/ioapi.h>
#include <minizip/zip.h>

#include "Core/Exception.h"
#include "Core/System/WholeFiles.h"

namespace Ormel::Core {

namespace {

// Large direct writes are handed to minizip in pieces its 32-bit length takes.
constexpr size_t DIRECT_PIECE = size_t(1) << 30;

zipFile zip(void* handle) {
    return static_cast<zipFile>(handle);
}

// Minizip's "open" for a stream we opened ourselves (exclusively, under a
// random name): it answers the stream passed as the opaque value.
voidpf handOverStream(voidpf opaque, const void*, int) {
    return opaque;
}

} // namespace

// ---------------------------------------------------------------------------
// ZipFileWrite

ZipFileWrite::ZipFileWrite(ZipArchiveWriter& archive, const std::string& name)
    : File(name), archive_(archive), name_(name) {}

ZipFileWrite::~ZipFileWrite() = default;

void ZipFileWrite::open() {
    if (started_)
        throw ExceptionFile("Zip archive open failed (filename=%s)", "", "", 0, name_.c_str());
    // No date, time or attributes: the same content always gives the same bytes.
    zip_fileinfo info;
    std::memset(&info, 0, sizeof info);
    if (zipOpenNewFileInZip(zip(archive_.handle_), name_.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                            Z_DEFLATED, 1) != ZIP_OK) {
        archive_.markFailed();
        throw ExceptionFile("Zip archive open failed (filename=%s)", "", "", 0, name_.c_str());
    }
    started_ = true;
}

void ZipFileWrite::writeBuffer() {
    if (bufferedBytes_ == 0)
        return;
    const int result = zipWriteInFileInZip(zip(archive_.handle_), buffer_.data(), bufferedBytes_);
    bufferedBytes_ = 0;
    if (result != ZIP_OK) {
        archive_.markFailed();
        failZip("Zip archive doWrite failed");
    }
}

size_t ZipFileWrite::write(const void* data, size_t size) {
    if (size <= BUFFER_SIZE - bufferedBytes_) {
        std::memcpy(buffer_.data() + bufferedBytes_, data, size);
        bufferedBytes_ += static_cast<uint32_t>(size);
        return size;
    }
    writeBuffer();
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t done = 0; done < size;) {
        const size_t piece = std::min(size - done, DIRECT_PIECE);
        if (zipWriteInFileInZip(zip(archive_.handle_), bytes + done, static_cast<unsigned>(piece)) !=
            ZIP_OK) {
            archive_.markFailed();
            failZip("Zip archive write failed");
        }
        done += piece;
    }
    return size;
}

int ZipFileWrite::close() {
    ZipArchiveWriter& archive = archive_;
    if (archive.current_ != this) {
        // Closing minizip's entry now would end another one.
        archive.markFailed();
        delete this;
        failZip("Zip archive error");
    }
    bool buffered = true;
    try {
        writeBuffer();
    } catch (const ExceptionFile&) {
        buffered = false;
    }
    const bool closed = !started_ || zipCloseFileInZip(zip(archive.handle_)) == ZIP_OK;
    archive.entryClosed(this);
    if (!buffered)
        failZip("Zip archive doWrite failed");
    if (!closed) {
        archive.markFailed();
        failZip("Zip file close failed");
    }
    return 0;
}

// ---------------------------------------------------------------------------
// ZipArchiveWriter

ZipArchiveWriter::ZipArchiveWriter(const std::string& path)
    : path_(path), uncaughtAtCreation_(std::uncaught_exceptions()) {}

ZipArchiveWriter::~ZipArchiveWriter() {
    if (std::uncaught_exceptions() > uncaughtAtCreation_) {
        discard();
        return;
    }
    try {
        close();
    } catch (const Exception&) {
        // Nobody to tell; the destination is left as it was.
    }
}

void ZipArchiveWriter::create(const std::string& path) {
    if (handle_ != nullptr)
        failZip("Zip archive create error");
    if (!path.empty())
        path_ = path;
    if (path_.empty())
        failZip("Empty file name");

    // The archive grows in a new file beside the destination (same file system,
    // so close can rename it into place).
    std::unique_ptr<ReplacingFile> replacing;
    try {
        replacing = std::make_unique<ReplacingFile>(path_);
    } catch (const ExceptionFile&) {
        failZip("Zip file not open");
    }
    FILE* stream = ::fdopen(replacing->descriptor(), "wb");
    if (stream == nullptr)
        failZip("Zip file not open");
    replacing->release();
    zlib_filefunc64_def functions;
    fill_fopen64_filefunc(&functions);
    functions.zopen64_file = &handOverStream;
    functions.opaque = stream;
    handle_ = zipOpen2_64(replacing->temporaryPath().c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
    if (handle_ == nullptr) {
        std::fclose(stream);
        failZip("Zip file not open");
    }
    replacing_ = std::move(replacing);
    failed_ = false;
}

ZipFileWrite* ZipArchiveWriter::openFile(const std::string& name) {
    if (current_ != nullptr)
        current_->close();
    current_ = new ZipFileWrite(*this, name);
    return current_;
}

void ZipArchiveWriter::entryClosed(ZipFileWrite* file) {
    delete file;
    current_ = nullptr;
}

void ZipArchiveWriter::discard() {
    delete current_;
    current_ = nullptr;
    if (handle_ == nullptr)
        return;
    zipClose(zip(handle_), nullptr);
    handle_ = nullptr;
    replacing_.reset();
}

void ZipArchiveWriter::close() {
    if (handle_ == nullptr) {
        delete current_;
        current_ = nullptr;
        return;
    }
    if (current_ != nullptr) {
        try {
            current_->close();
        } catch (const Exception&) {
            failed_ = true;
        }
    }
    const int result = zipClose(zip(handle_), COMMENT);
    handle_ = nullptr;
    std::unique_ptr<ReplacingFile> replacing = std::move(replacing_);
    if (result != ZIP_OK || failed_)
        failZip("Zip close error");
    try {
        replacing->commit();
    } catch (const ExceptionFile&) {
        failZip("Zip close error");
    }
}

} // namespace Ormel::Core
