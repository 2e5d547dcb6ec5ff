// Plug-ins read from packages: a scrambled file holding a 32-bit length, then
// a body of that length (format version, description, scripts, icons from
// version 2, a zip of Python modules from version 3).

#include "Core/Plugins/Plugin.h"

#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Exception.h"
#include "Core/Plugins/StagedFolder.h"
#include "Core/Plugins/Xorizer.h"
#include "Core/Persistence/ReadBuffer.h"
#include "Core/Persistence/RegularFile.h"
#include "Core/Persistence/Serializer.h"
#include "Core/Text/StringUtils.h"
#include "Core/System/Directories.h"
#include "Core/System/Paths.h"
#include "Core/Zip/ZipArchiveReader.h"

namespace Ormel::Core {

namespace {

constexpr uint32_t kLastFormatVersion = 3;
// The smallest size of a name-and-text pair and of an icon.
constexpr uint64_t kPairBytes = 8;
constexpr uint64_t kIconBytes = 4 + 4 * 4 + 2;
constexpr int32_t kIconSideLimit = 1 << 16;

[[noreturn]] void damaged(const std::string& path) {
    throw ExceptionPlugin("Invalid plugin file : %s is damaged", "", "", 0, path.c_str());
}

uint64_t remaining(const ReadBuffer& body) {
    return body.getSize() > body.getPosition() ? body.getSize() - body.getPosition() : 0;
}

// A count of items read from the body, each at least `itemBytes` long: one
// the body cannot hold is refused before anything is read for it.
uint32_t readCount(Serializer& serializer, const ReadBuffer& body, uint64_t itemBytes, const std::string& path) {
    uint32_t count = 0;
    serializer.readUInt32(count);
    if (uint64_t(count) * itemBytes > remaining(body))
        damaged(path);
    return count;
}

PluginIcon readIcon(Serializer& serializer, const ReadBuffer& body, const std::string& path) {
    PluginIcon icon;
    serializer.readInt32(icon.width).readInt32(icon.height).readInt32(icon.bitsPerChannel).readInt32(icon.channelCount);
    serializer.readBool(icon.hasTransparency).readBool(icon.hdr);
    // Each factor bounded, so that their product cannot wrap round to a
    // small size.
    if (icon.width < 0 || icon.height < 0 || icon.bitsPerChannel < 0 || icon.channelCount < 0 ||
        icon.width > kIconSideLimit || icon.height > kIconSideLimit || icon.bitsPerChannel > 64 ||
        icon.channelCount > 4)
        damaged(path);
    const uint64_t size = uint64_t(icon.width) * uint64_t(icon.height) * uint64_t(icon.channelCount) *
                          uint64_t(icon.bitsPerChannel / 8);
    if (size > remaining(body))
        damaged(path);
    icon.pixels.resize(size);
    if (size != 0 && serializer.read(icon.pixels.data(), size) != size)
        damaged(path);
    return icon;
}

} // namespace

void Plugin::readPackage() {
    // The base name names the package's modules folder.
    if (!isPluginFileName(getFileName(path_, true)))
        throw ExceptionPlugin("Invalid plugin file : %s", "", "", 0, path_.c_str());

    RegularFile file(path_);
    file.open(FILE_MODE_READ);
    file.seek(0, 2);
    const int64_t fileSize = file.tell();
    file.seek(0, 0);
    Xorizer descrambler(&file, context_.packageKey);
    unsigned char lengthBytes[4] = {};
    if (fileSize < 4 || descrambler.read(lengthBytes, 4) != 4)
        damaged(path_);
    const uint32_t length = uint32_t(lengthBytes[0]) | uint32_t(lengthBytes[1]) << 8 |
                            uint32_t(lengthBytes[2]) << 16 | uint32_t(lengthBytes[3]) << 24;
    if (uint64_t(length) > uint64_t(fileSize - 4))
        damaged(path_);
    ReadBuffer body;
    if (body.fillFromReader(descrambler, length) != length)
        damaged(path_);
    file.close();

    Serializer serializer(&body, nullptr);
    uint32_t version = 0;
    serializer.readUInt32(version);
    if (version > kLastFormatVersion)
        throw ExceptionPlugin("Invalid plugin format version (%d)", "", "", 0, static_cast<int>(version));
    std::string description;
    serializer.readString(description);
    addModule(description, false);

    try {
        const uint32_t scriptCount = readCount(serializer, body, kPairBytes, path_);
        for (uint32_t i = 0; i < scriptCount; ++i) {
            std::string name;
            std::string text;
            serializer.readString(name).readString(text);
            scripts_.push_back(name);
            scriptContents_[toUpper(name)] = std::move(text);
        }
        if (version >= 2) {
            const uint32_t iconCount = readCount(serializer, body, kPairBytes - 4 + kIconBytes, path_);
            for (uint32_t i = 0; i < iconCount; ++i) {
                std::string name;
                serializer.readString(name);
                icons_.push_back(name);
                iconImages_[name] = readIcon(serializer, body, path_);
            }
        }
        if (version >= 3) {
            std::string archive;
            serializer.readString(archive);
            unpackModules(archive);
        }
    } catch (...) {
        context_.catalogue->removeModule(module_);
        module_ = nullptr;
        throw;
    }
}

void Plugin::unpackModules(const std::string& archive) {
    const std::string archivePath = modulesArchivePath();
    createDirectory(getDirectory(archivePath), false);
    {
        RegularFile output(archivePath);
        output.open(FILE_MODE_WRITE);
        if (!archive.empty() && output.write(archive.data(), archive.size()) != archive.size()) {
            output.close();
            deleteFile(archivePath);
            throw ExceptionFile("unable to write file %s", "", "", 0, archivePath.c_str());
        }
        output.close();
    }
    try {
        // Unpacked beside its place and put there whole: a damaged archive
        // leaves the modules of an earlier load as they were.
        StagedFolder staged(getDirectory(modulesFolder()));
        ZipArchiveReader zip(archivePath);
        zip.open();
        zip.extractAll(staged.getPath());
        zip.close();
        staged.moveTo(modulesFolder());
    } catch (const ExceptionFile&) {
        // The plug-in loads without its modules.
    } catch (...) {
        try {
            deleteFile(archivePath);
        } catch (const Exception&) {
        }
        throw;
    }
    deleteFile(archivePath);
}

} // namespace Ormel::Core
