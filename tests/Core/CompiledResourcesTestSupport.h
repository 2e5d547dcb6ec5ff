#pragma once
// Packs texts the way the build packs resource files, and lays the packed data
// out as a compiled-in resource: every piece its own heap block of exactly its
// length, so that a read past a piece is caught by the address sanitizer.

#include "Core/Resources/CompiledResources.h"

#include <bzlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Ormel::Core::Testing {

inline std::string packText(const std::string& content, int blockSize = 9) {
    unsigned int size = static_cast<unsigned int>(content.size() + content.size() / 100 + 600);
    std::string packed(size, '\0');
    if (BZ2_bzBuffToBuffCompress(packed.data(), &size, const_cast<char*>(content.data()),
                                 static_cast<unsigned int>(content.size()), blockSize, 0, 0) != BZ_OK)
        throw std::runtime_error("bzip2 compression failed");
    packed.resize(size);
    return packed;
}

class PackedPieces {
public:
    explicit PackedPieces(const std::string& packed) : size_(static_cast<std::uint32_t>(packed.size())) {
        for (std::size_t offset = 0; offset < packed.size(); offset += kResourcePieceSize) {
            const std::size_t length = std::min<std::size_t>(kResourcePieceSize, packed.size() - offset);
            auto piece = std::make_unique<char[]>(length);
            std::memcpy(piece.get(), packed.data() + offset, length);
            table_.push_back(piece.get());
            storage_.push_back(std::move(piece));
        }
    }
    PackedPieces(PackedPieces&&) = default;

    const char* const* pieces() const { return table_.empty() ? nullptr : table_.data(); }
    std::uint32_t size() const { return size_; }
    std::size_t pieceCount() const { return table_.size(); }
    CompiledResource resource() const { return {pieces(), size_}; }

private:
    std::vector<std::unique_ptr<char[]>> storage_;
    std::vector<const char*> table_;
    std::uint32_t size_;
};

} // namespace Ormel::Core::Testing
