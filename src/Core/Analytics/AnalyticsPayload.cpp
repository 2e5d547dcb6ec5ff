#include "Core/Analytics/AnalyticsPayload.h"

#include "Core/Analytics/AnalyticsCipher.h"
#include "Core/Analytics/AnalyticsEvents.h"
#include "Core/Json/JSONWriter.h"
#include "Core/Text/TextConversions.h"
#include "Core/Persistence/WriteBuffer.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>

namespace Ormel::Core {

namespace {

constexpr std::array<std::string_view, 9> FILE_FUNCTIONS = {
    "io.importScene",       "io.importSceneNoScript",     "io.exportScene", "io.exportSceneNoScript",
    "io.exportSelection",   "io.exportSelectionNoScript", "io.importFiles", "core.load",
    "core.save"};

// The functions whose end event gives the written file's size instead of the
// statistics.
constexpr std::array<std::string_view, 5> WRITING_FUNCTIONS = {
    "io.exportScene", "io.exportSceneNoScript", "io.exportSelection", "io.exportSelectionNoScript", "core.save"};

template <std::size_t N> bool isOneOf(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The journal writes a text between two double quotes without escaping
// anything; this takes them off again.
std::string journalTextValue(const std::string& value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

// The size of the regular file at `path`; none when it cannot be read.
std::optional<std::uintmax_t> fileSize(const std::string& path) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return std::nullopt;
    return size;
}

void writeFileSize(JSONWriter& writer, const std::string& path) {
    if (const std::optional<std::uintmax_t> size = fileSize(path))
        writer.writeString("file_size", std::to_string(*size));
}

const std::string* findValue(const std::vector<std::string>& names, const std::vector<std::string>& values,
                             std::string_view name) {
    const std::size_t count = std::min(names.size(), values.size());
    for (std::size_t i = 0; i < count; ++i)
        if (names[i] == name)
            return &values[i];
    return nullptr;
}

void writePairs(JSONWriter& writer, const std::vector<std::string>& names, const std::vector<std::string>& values) {
    const std::size_t count = std::min(names.size(), values.size());
    for (std::size_t i = 0; i < count; ++i)
        writer.writeString(names[i], values[i]);
}

void writeFileMembers(JSONWriter& writer, const Metering::StartEvent& event, std::string_view key) {
    const std::string* value = findValue(event.parameterNames, event.parameterValues, "fileName");
    if (value == nullptr || value->empty())
        return;
    const std::string path = journalTextValue(*value);
    const std::string& function = event.functionName;
    if (function == "core.load" || function == "core.save") {
        writer.writeString("format", "olm");
        if (function == "core.load")
            writeFileSize(writer, path);
    } else if (function != "io.importFiles") {
        std::string format;
        if (fileFormatOf(path, format))
            writer.writeString("format", format);
        if (function == "io.importScene" || function == "io.importSceneNoScript")
            writeFileSize(writer, path);
    }
    writer.writeString("filename", encryptAnalyticsToBase64(path, key));
}

void writeKindMembers(JSONWriter& writer, const Metering::Event& event, std::string_view key) {
    if (const auto* start = dynamic_cast<const Metering::StartEvent*>(&event)) {
        writer.writeString("fnc_name", start->functionName);
        writer.writeKey("fromScript");
        writer.writeRaw(start->fromScript ? "true" : "false");
        if (isFileFunction(start->functionName))
            writeFileMembers(writer, *start, key);
        else
            writePairs(writer, start->parameterNames, start->parameterValues);
    } else if (const auto* end = dynamic_cast<const Metering::EndEvent*>(&event)) {
        writer.writeString("execution_time", std::to_string(end->executionTime));
        if (isOneOf(WRITING_FUNCTIONS, end->functionName)) {
            const std::string* path = findValue(end->statisticNames, end->statisticValues, "fileName");
            if (path != nullptr && !path->empty())
                writeFileSize(writer, *path);
        } else {
            writePairs(writer, end->statisticNames, end->statisticValues);
        }
    } else if (const auto* custom = dynamic_cast<const Metering::CustomEvent*>(&event)) {
        writer.writeString("name", custom->name);
        writer.writeString("data", custom->data);
    }
}

} // namespace

bool isFileFunction(std::string_view functionName) {
    return isOneOf(FILE_FUNCTIONS, functionName);
}

bool fileFormatOf(std::string_view path, std::string& format) {
    // Only the file name counts: a "." in a folder name is no extension.
    const std::size_t separator = path.find_last_of("/\\");
    const std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
    const std::size_t last = name.rfind('.');
    if (last == std::string_view::npos)
        return false;
    std::string_view extension = name.substr(last + 1);
    int number = 0;
    if (!extension.empty() && parseInteger(extension, number)) {
        if (last == 0)
            return false;
        const std::size_t before = name.rfind('.', last - 1);
        if (before == std::string_view::npos)
            return false;
        extension = name.substr(before + 1, last - before - 1);
    }
    format = lowerCase(extension);
    return true;
}

std::string writeEventText(const Metering::Event& event, const AnalyticsIdentity& identity, std::string_view key) {
    WriteBuffer buffer;
    {
        JSONWriter writer(buffer);
        writer.beginObject("");
        writer.writeString("datetime", event.dateTime);
        writer.writeString("event", event.kindName());
        writer.writeString("event_id", event.eventId);
        writer.writeString("user_name", md5HexOrEmpty(identity.userName));
        writer.writeString("user_company", md5HexOrEmpty(identity.userCompany));
        writer.writeString("user_email", md5HexOrEmpty(identity.userEmail));
        writer.writeString("product", identity.product);
        writer.writeString("product_version", identity.productVersion);
        writer.writeString("session_id", identity.sessionId);
        // Calls come from scripts, never from a menu or a user-interface
        // action, on this one system.
        writer.writeString("system", "Linux");
        writer.writeString("menu", "");
        writer.writeString("action", "");
        writeKindMembers(writer, event, key);
        writer.endObject();
    }
    return buffer.toString();
}

std::string writeEventMessage(std::string_view eventText, std::string_view key) {
    WriteBuffer buffer;
    {
        JSONWriter writer(buffer);
        writer.beginObject("");
        writer.writeString("analytics_version", ANALYTICS_VERSION);
        writer.writeString("encrypted", encryptAnalyticsToBase64(eventText, key));
        writer.endObject();
    }
    return buffer.toString();
}

} // namespace Ormel::Core
