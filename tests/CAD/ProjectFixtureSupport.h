#pragma once
// Project files taken apart and put back together: the header and module
// blocks of a real save, then entity records as the loader reads them. Tests
// use it to plant hand-written records of older format versions, or to damage
// one record of a real save.

#include "Core/ByteStreamTestSupport.h"
#include "Core/Persistence/ProjectFile.h"
#include "Core/Persistence/Serializer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace Ormel::CAD::Testing {

struct ProjectImage {
    std::vector<std::uint8_t> prefix; // header and module blocks
    std::size_t versionOffset = 0;
    std::vector<std::vector<std::uint8_t>> records;

    static std::uint32_t u32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    }

    static ProjectImage read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ProjectImage image;
        const std::uint32_t headerSize = u32At(bytes, 0);
        image.versionOffset = 4 + headerSize - 4;
        std::size_t at = 4 + headerSize;
        const std::uint32_t modules = u32At(bytes, at);
        at += 4;
        for (std::uint32_t i = 0; i < modules; ++i)
            at += 4 + u32At(bytes, at);
        image.prefix.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        const std::uint32_t count = u32At(bytes, at);
        at += 4;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint64_t size = 0;
            std::memcpy(&size, bytes.data() + at, 8);
            at += 8;
            image.records.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                       bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
            at += size;
        }
        return image;
    }

    void setVersion(std::int32_t version) { std::memcpy(prefix.data() + versionOffset, &version, 4); }

    // The record of the entity with that id; fails the test when absent.
    std::vector<std::uint8_t>& recordOf(std::uint32_t id) {
        for (std::vector<std::uint8_t>& record : records)
            if (record.size() >= 8 && u32At(record, 4) == id)
                return record;
        ADD_FAILURE() << "no record of entity " << id;
        return records.front();
    }

    void write(const std::string& path) const {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(prefix.data()), static_cast<std::streamsize>(prefix.size()));
        const std::uint32_t count = static_cast<std::uint32_t>(records.size());
        out.write(reinterpret_cast<const char*>(&count), 4);
        for (const std::vector<std::uint8_t>& record : records) {
            const std::uint64_t size = record.size();
            out.write(reinterpret_cast<const char*>(&size), 8);
            out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
        }
    }
};

// One record written by hand: the type code, the id, then the fields.
inline std::vector<std::uint8_t> handRecord(std::int32_t typeCode, std::uint32_t id,
                                            const std::function<void(Core::Serializer&)>& fields) {
    Core::Testing::MemoryStream stream;
    Core::Serializer writer(&stream);
    writer.writeUInt32(static_cast<std::uint32_t>(typeCode)).writeUInt32(id);
    fields(writer);
    return stream.bytes;
}

} // namespace Ormel::CAD::Testing
