#include "IO/IOI/CloudFileText.h"

#include "Core/Exception.h"

#include <initializer_list>

namespace Ormel::IOI {

namespace {

using Journal = Core::InterfaceLogger;

std::string quotedField(const CoreI::String& text, Journal::TextStyle style) {
    return Journal::quote(text.view(), style);
}

std::string structureText(const char* name, std::initializer_list<std::string> fields) {
    std::string text = name;
    text += "(";
    const char* separator = "";
    for (const std::string& field : fields) {
        text += separator;
        text += field;
        separator = ", ";
    }
    return text + ")";
}

std::string protocolText(std::int32_t protocol) {
    if (protocol == 1)
        return "io.Protocol.HTTP";
    if (protocol == 2)
        return "io.Protocol.HTTPS";
    throw Exception("invalid value %d for enum type IO.Protocol", "", "", 0, protocol);
}

} // namespace

std::string cloudFileText(const CloudFile& file, Journal::TextStyle style) {
    const auto q = [style](const CoreI::String& text) { return quotedField(text, style); };
    const std::string mask = Journal::passwordText();
    switch (file.kind) {
    case 1:
        return "[\"local\", " + structureText("LocalFileAccess", {q(file.local.path)}) + "]";
    case 2: {
        const OpenStackAccess& a = file.openStack;
        return "[\"openStack\", " +
               structureText("OpenStackAccess", {q(a.path), q(a.authUrl), q(a.region), q(a.user), mask,
                                                 q(a.domainId), q(a.projectId), q(a.container), q(a.objectStore)}) +
               "]";
    }
    case 3:
        return "[\"dropBox\", " + structureText("DropBoxAccess", {q(file.dropBox.path), mask}) + "]";
    case 4: {
        const OwnCloudAccess& a = file.ownCloud;
        return "[\"ownCloud\", " + structureText("OwnCloudAccess", {q(a.path), q(a.authUrl), q(a.user), mask}) + "]";
    }
    case 5: {
        const WebDAVAccess& a = file.webDAV;
        return "[\"webDAV\", " +
               structureText("WebDAVAccess", {q(a.path), q(a.host), std::to_string(a.port), protocolText(a.protocol),
                                              q(a.user), mask, q(a.url)}) +
               "]";
    }
    default:
        return std::string();
    }
}

} // namespace Ormel::IOI
