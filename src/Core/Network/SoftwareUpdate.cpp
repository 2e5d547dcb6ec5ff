#include "Core/Network/SoftwareUpdate.h"

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/Text/StringUtils.h"
#include "Core/Xml/Xml.h"

#include <charconv>
#include <memory>
#include <vector>

namespace Ormel::Core {

namespace {

std::int32_t parseVersionPart(const std::string& piece) {
    std::size_t start = 0;
    while (start < piece.size() && (piece[start] == ' ' || piece[start] == '\t' || piece[start] == '0'))
        ++start;
    const char* first = piece.data() + start;
    const char* const last = piece.data() + piece.size();
    // A plus sign is read like a minus one, but only before a digit.
    if (first != last && *first == '+') {
        ++first;
        if (first == last || *first < '0' || *first > '9')
            return 0;
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last)
        return 0;
    return value;
}

// A share of the XML library held while a reply is parsed.
class XmlLibraryUser {
public:
    XmlLibraryUser() { acquireXml(); }
    XmlLibraryUser(const XmlLibraryUser&) = delete;
    XmlLibraryUser& operator=(const XmlLibraryUser&) = delete;
    ~XmlLibraryUser() { releaseXml(); }
};

[[noreturn]] void failReply() {
    throw ExceptionCore("Request for software update fails", "", "", 0);
}

} // namespace

bool parseVersionNumber(const std::string& text, VersionNumber& version) {
    std::vector<std::string> pieces;
    split(text, ".", pieces, false);
    if (pieces.size() != version.size())
        return false;
    for (std::size_t i = 0; i < version.size(); ++i)
        version[i] = parseVersionPart(pieces[i]);
    return true;
}

bool checkForUpdate(const SoftwareUpdateQuery& query, std::string* version, std::string* url,
                    std::string* info) {
    if (query.host.empty())
        return false;

    VersionNumber running{};
    if (!parseVersionNumber(query.runningVersion, running))
        throw ExceptionCore("Invalid running version number '%s'", "", "", 0, query.runningVersion.c_str());

    std::string reply;
    {
        WebRequestContext context;
        const std::string address =
            "https://" + query.host + "/version.php?product=" + urlEncode(query.productName);
        reply = sendWebRequest(context, address, "", false, {}, query.request);
    }

    std::string numberText;
    std::string urlText;
    std::string infoText;
    {
        XmlLibraryUser xml;
        std::unique_ptr<XmlDocument> document;
        try {
            document = XmlDocument::parseString(reply);
        } catch (const ExceptionXml&) {
            failReply();
        }
        const XmlNode root = document->getRoot();
        if (!root.isValid() || root.getName() != "version")
            failReply();
        const XmlNode number = root.getChild("number");
        const XmlNode link = root.getChild("url");
        if (!number.isValid() || !link.isValid())
            failReply();
        numberText = number.getText();
        urlText = link.getText();
        const XmlNode description = root.getChild("info");
        if (description.isValid())
            infoText = xmlUnescape(description.getText());
    }

    VersionNumber server{};
    if (!parseVersionNumber(numberText, server))
        throw ExceptionCore("Invalid version numver on server", "", "", 0);
    // Part by part: a weighted sum overflows and misorders parts above 99.
    if (!(server > running))
        return false;

    if (version != nullptr)
        *version = numberText;
    if (url != nullptr)
        *url = urlText;
    if (info != nullptr)
        *info = infoText;
    return true;
}

bool checkForUpdatesAndReport(const SoftwareUpdateQuery& query, std::string& version, std::string& url) {
    if (query.host.empty()) {
        printWarning("No software update host is set: nothing was checked\n");
        version.clear();
        url.clear();
        return false;
    }
    std::string newVersion;
    std::string newUrl;
    if (checkForUpdate(query, &newVersion, &newUrl, nullptr)) {
        printInfo("New version available : %s\n", newVersion.c_str());
        printInfo("Download url : %s\n", newUrl.c_str());
        version = newVersion;
        url = newUrl;
        return true;
    }
    printInfo("Current version is up to date\n");
    version.clear();
    url.clear();
    return false;
}

} // namespace Ormel::Core
