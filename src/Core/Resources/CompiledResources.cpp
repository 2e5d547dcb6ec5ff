#include "Core/Resources/CompiledResources.h"

#include "Core/Exception.h"
#include "Core/Persistence/RegularFile.h"

#include <bzlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace Ormel::Core {

namespace {

constexpr std::size_t kMinimumOutputBuffer = 1024;
constexpr std::size_t kMaximumOutputBuffer = 65536;

// bzip2 asks for count blocks of size bytes; one block of count x size serves.
void* allocateForBzip2(void*, int count, int size) {
    if (count < 0 || size < 0)
        return nullptr;
    const std::size_t total = static_cast<std::size_t>(count) * static_cast<std::size_t>(size);
    return ::operator new(total == 0 ? 1 : total, std::nothrow);
}

void releaseForBzip2(void*, void* block) {
    ::operator delete(block);
}

// A decompression stream that is ended on every way out.
class Decompression {
public:
    Decompression() {
        std::memset(&stream_, 0, sizeof stream_);
        stream_.bzalloc = allocateForBzip2;
        stream_.bzfree = releaseForBzip2;
        started_ = BZ2_bzDecompressInit(&stream_, 0, 0) == BZ_OK;
    }
    ~Decompression() {
        if (started_)
            BZ2_bzDecompressEnd(&stream_);
    }
    Decompression(const Decompression&) = delete;
    Decompression& operator=(const Decompression&) = delete;

    bool started() const { return started_; }
    bz_stream& stream() { return stream_; }

private:
    bz_stream stream_;
    bool started_ = false;
};

} // namespace

std::string joinResourceChunks(const char* const* pieces, std::uint32_t packedSize) {
    std::string packed(packedSize, '\0');
    for (std::size_t i = 0; kResourcePieceSize * i < packedSize; ++i) {
        const std::size_t offset = kResourcePieceSize * i;
        std::memcpy(packed.data() + offset, pieces[i], std::min<std::size_t>(kResourcePieceSize, packedSize - offset));
    }
    return unpackResource(packed);
}

std::string joinResourceChunks(const CompiledResource& resource) {
    return joinResourceChunks(resource.pieces, resource.packedSize);
}

std::string unpackResource(const std::string& packed) {
    if (packed.empty())
        return {};
    Decompression decompression;
    if (!decompression.started())
        return {};
    bz_stream& stream = decompression.stream();

    std::vector<char> buffer(std::clamp(packed.size() / 2, kMinimumOutputBuffer, kMaximumOutputBuffer));
    // bzip2 counts its input in unsigned int; a larger string is fed in turns.
    constexpr std::size_t kMaximumInput = std::numeric_limits<unsigned int>::max();
    std::size_t fed = 0;
    std::string result;
    for (;;) {
        if (stream.avail_in == 0 && fed < packed.size()) {
            const std::size_t portion = std::min(kMaximumInput, packed.size() - fed);
            stream.next_in = const_cast<char*>(packed.data() + fed);
            stream.avail_in = static_cast<unsigned int>(portion);
            fed += portion;
        }
        stream.next_out = buffer.data();
        stream.avail_out = static_cast<unsigned int>(buffer.size());
        const int status = BZ2_bzDecompress(&stream);
        const std::size_t produced = buffer.size() - stream.avail_out;
        if (status == BZ_STREAM_END) {
            // Whatever follows the end of the stream is not part of it.
            result.append(buffer.data(), produced);
            return result;
        }
        if (status != BZ_OK)
            return {}; // damaged: part of a content is no content
        if (produced == 0 && stream.avail_in == 0 && fed == packed.size())
            return {}; // all input used and no end of stream: cut short
        result.append(buffer.data(), produced);
    }
}

void unpackResourceToFile(const char* const* pieces, std::uint32_t packedSize, const std::string& path) {
    const std::string content = joinResourceChunks(pieces, packedSize);
    RegularFile file(path);
    file.open(path, FILE_MODE_WRITE);
    const bool written = file.write(content.data(), content.size()) == content.size();
    if (file.close() != 0 || !written)
        throw ExceptionFile("unable to write file %s", "", "", 0, path.c_str());
}

} // namespace Ormel::Core
