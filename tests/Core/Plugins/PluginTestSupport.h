#pragma once
// Builds plug-in packages, zipped plug-in folders and plug-in folders for
// tests, in the form the loader reads: a scrambled 32-bit length and body.

#include "Core/ByteStreamTestSupport.h"
#include "Core/Plugins/Plugin.h"
#include "Core/Plugins/Xorizer.h"
#include "Core/Persistence/Serializer.h"
#include "Core/ZipTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Ormel::Core::Testing {

struct PackageContent {
    PackageContent(uint32_t version, std::string description,
                   std::vector<std::pair<std::string, std::string>> scripts = {})
        : version(version), description(std::move(description)), scripts(std::move(scripts)) {}

    uint32_t version;
    std::string description;
    std::vector<std::pair<std::string, std::string>> scripts;
    std::vector<std::pair<std::string, PluginIcon>> icons;
    std::string modulesArchive;
    // Replaces the counts written for scripts or icons (damaged packages).
    std::optional<uint32_t> scriptCount;
    std::optional<uint32_t> iconCount;
};

inline std::vector<uint8_t> packageBody(const PackageContent& content) {
    MemoryStream stream;
    Serializer serializer(nullptr, &stream);
    serializer.writeUInt32(content.version).writeString(content.description);
    serializer.writeUInt32(content.scriptCount.value_or(uint32_t(content.scripts.size())));
    for (const auto& [name, text] : content.scripts)
        serializer.writeString(name).writeString(text);
    if (content.version >= 2) {
        serializer.writeUInt32(content.iconCount.value_or(uint32_t(content.icons.size())));
        for (const auto& [name, icon] : content.icons) {
            serializer.writeString(name).writeInt32(icon.width).writeInt32(icon.height);
            serializer.writeInt32(icon.bitsPerChannel).writeInt32(icon.channelCount);
            serializer.writeBool(icon.hasTransparency).writeBool(icon.hdr);
            if (!icon.pixels.empty())
                serializer.write(icon.pixels.data(), icon.pixels.size());
        }
    }
    if (content.version >= 3)
        serializer.writeString(content.modulesArchive);
    return stream.bytes;
}

// The file bytes: the body's length (or `announcedLength`) and the body,
// scrambled with the key.
inline std::vector<uint8_t> packageBytes(const std::vector<uint8_t>& body, const std::string& key,
                                         std::optional<uint32_t> announcedLength = std::nullopt) {
    MemoryStream file;
    Xorizer scrambler(&file, key);
    const uint32_t length = announcedLength.value_or(uint32_t(body.size()));
    const uint8_t lengthBytes[4] = {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16),
                                    uint8_t(length >> 24)};
    scrambler.write(lengthBytes, 4);
    scrambler.write(body.data(), body.size());
    return file.bytes;
}

inline void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

inline void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// A plug-in description declaring module `name` with one function.
inline std::string pluginDescription(const std::string& name, const std::string& function = "run",
                                     const std::string& scriptFile = "run.py") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<module name=\"" + name + "\">\n  <function name=\"" +
           function + "\" scriptFile=\"" + scriptFile + "\" description=\"Runs\"/>\n</module>\n";
}

} // namespace Ormel::Core::Testing
