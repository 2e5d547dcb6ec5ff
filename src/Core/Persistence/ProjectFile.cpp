#include "Core/Persistence/ProjectFile.h"

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/Entities/Module.h"
#include "Core/OrmelCore.h"

#include <ctime>

namespace Ormel::Core {

OrmelFile::OrmelFile(const std::string& path) : RegularFile(path) {}

OrmelFile::~OrmelFile() = default;

std::uint64_t OrmelFile::bytesLeft() {
    const std::int64_t position = tell();
    return position >= fileSize_ ? 0 : static_cast<std::uint64_t>(fileSize_ - position);
}

void OrmelFile::checkBytesLeft(std::uint64_t size) {
    if (size > bytesLeft())
        throw ExceptionCore("prematured end of file", "", "", 0);
}

void OrmelFile::writeRawUInt32At(std::int64_t position, std::uint32_t value) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    const std::int64_t end = tell();
    seek(position, 0);
    if (write(bytes, sizeof bytes) != sizeof bytes)
        throw ExceptionFile("unable to write file %s", "", "", 0, path_.c_str());
    seek(end, 0);
}

void OrmelFile::writeHeader() {
    OrmelCore* core = OrmelCore::instance();
    const std::int64_t start = tell();
    const unsigned char zeros[4] = {0, 0, 0, 0};
    if (write(zeros, sizeof zeros) != sizeof zeros)
        throw ExceptionFile("unable to write file %s", "", "", 0, path_.c_str());

    const std::time_t now = std::time(nullptr);
    std::tm date{};
    localtime_r(&now, &date);
    Serializer serializer(nullptr, this);
    serializer.writeString(core->getProductName());
    serializer.writeString(core->getVersion());
    serializer.writeInt32(date.tm_year + 1900);
    serializer.writeInt32(date.tm_mon + 1);
    serializer.writeInt32(date.tm_mday);
    // No customer information on this platform.
    serializer.writeString("");
    serializer.writeString("");
    serializer.writeBool(true);
    serializer.writeInt32(currentFormatVersion);
    writeRawUInt32At(start, static_cast<std::uint32_t>(tell() - start - 4));
}

void OrmelFile::writeModuleBlock(Module& module) {
    const std::int64_t start = tell();
    Serializer serializer(nullptr, this);
    serializer.writeUInt32(0);
    serializer.writeString(module.getModuleName());
    module.writeModule(serializer);
    const std::int64_t size = tell() - start - 4;
    if (size > static_cast<std::int64_t>(UINT32_MAX))
        throw ExceptionCore("module %s is too large to be saved", "", "", 0, module.getModuleName().c_str());
    writeRawUInt32At(start, static_cast<std::uint32_t>(size));
}

void OrmelFile::writeModules() {
    const std::vector<Module*> modules = OrmelCore::instance()->getModules();
    Serializer serializer(nullptr, this);
    serializer.writeUInt32(static_cast<std::uint32_t>(modules.size()));
    for (Module* module : modules)
        writeModuleBlock(*module);
}

namespace {

std::string dateText(std::int32_t year, std::int32_t month, std::int32_t day) {
    if (year < 0 || month <= 0 || day <= 0)
        return "";
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

} // namespace

void OrmelFile::readHeader(Serializer& serializer) {
    std::int32_t headerSize = 0;
    std::string productName;
    std::string productVersion;
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    std::string customerName;
    std::string customerCompany;
    bool littleEndian = true;
    std::int32_t version = 0;
    serializer.readInt32(headerSize);
    serializer.readString(productName);
    serializer.readString(productVersion);
    serializer.readInt32(year).readInt32(month).readInt32(day);
    serializer.readString(customerName);
    serializer.readString(customerCompany);
    serializer.readBool(littleEndian);
    serializer.readInt32(version);

    printDebug("productName = %s\n", productName.c_str());
    printDebug("productVersion = %s\n", productVersion.c_str());
    printDebug("date = %s\n", dateText(year, month, day).c_str());
    printDebug("customerName = %s\n", customerName.c_str());
    printDebug("customerCompany = %s\n", customerCompany.c_str());
    printDebug("littleEndian = %s\n", littleEndian ? "true" : "false");
    printDebug("formatVersion = %d\n", version);
    printDebug("currentFormatVersion = %d\n", currentFormatVersion);

    if (version > currentFormatVersion)
        throw ExceptionCore("Incompatible Ormel file version", "", "", 0);
    if (version < oldestReadableFormatVersion) {
        close();
        upgradeFormat();
        throw ExceptionOldOLMFile();
    }
    formatVersion_ = version;
}

std::int32_t OrmelFile::readFormatVersionOf(const std::string& path) {
    RegularFile file(path);
    file.open(FILE_MODE_READ);
    Serializer serializer(&file, nullptr);
    std::int32_t headerSize = 0;
    std::string text;
    std::int32_t number = 0;
    bool flag = false;
    serializer.readInt32(headerSize).readString(text).readString(text);
    serializer.readInt32(number).readInt32(number).readInt32(number);
    serializer.readString(text).readString(text).readBool(flag).readInt32(number);
    return number;
}

} // namespace Ormel::Core
