#pragma once
// A byte-stream filter that scrambles what is written through it and
// descrambles what is read through it by combining each byte with a repeating
// key. Reading and writing share one key position, so a stream scrambled from
// position 0 descrambles byte for byte whatever the sizes of the individual
// reads. The wrapped stream is not owned.

#include "Core/Persistence/IReadWriter.h"

#include <cstdint>
#include <string>

namespace Ormel::Core {

class Xorizer : public IReadWriter {
public:
    // An empty key passes the bytes unchanged.
    Xorizer(IReadWriter* inner, std::string key);
    Xorizer(const Xorizer&) = delete;
    Xorizer& operator=(const Xorizer&) = delete;
    ~Xorizer() override;

    // What the inner reader returned, descrambled in place; 0 without one.
    size_t read(void* buffer, size_t size) override;
    bool eof() override;
    // The skipped bytes do not move the key position.
    void skip(int64_t count) override;

    // A scrambled copy goes to the inner writer; the caller's data stays as
    // it is. Answers the inner writer's count.
    size_t write(const void* data, size_t size) override;
    bool isLittleEndian() const override { return true; }

private:
    void combine(unsigned char* bytes, size_t count);

    IReader* innerReader_;
    IWriter* innerWriter_;
    std::string key_;
    int32_t position_ = 0;
};

} // namespace Ormel::Core
