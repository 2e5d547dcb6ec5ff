#pragma once
// The software-update query: asks the update host for the newest version of
// the product ("https://<host>/version.php?product=<name>") and compares it
// with the running version part by part. The reply is an XML document
//     <version><number>A.B.C.D</number><url>...</url><info>...</info></version>
// with "info" optional.

#include "Core/Network/WebRequest.h"

#include <array>
#include <cstdint>
#include <string>

namespace Ormel::Core {

struct SoftwareUpdateQuery {
    // Update host, optionally with ":port"; empty sends no request.
    std::string host;
    std::string productName;
    // The running version, four parts "A.B.C.D".
    std::string runningVersion;
    WebRequestOptions request;
};

using VersionNumber = std::array<std::int32_t, 4>;

// Splits `text` at "." (empty pieces dropped) into exactly four parts; false
// when there are not four. Each part skips its leading blanks and zeros and
// reads as a 32-bit decimal with an optional sign; a part that is not
// entirely such a number (or overflows) counts as 0.
bool parseVersionNumber(const std::string& text, VersionNumber& version);

// Asks the update host. True when its version is newer than the running one;
// the given outputs then receive the number text, the download address and
// the description (empty without "info"). Otherwise false with the outputs
// untouched; an empty host returns false without sending anything.
// Throws ExceptionCore: the web request's errors; "Request for software
// update fails" when the reply is not XML, its root is not "version" or
// "number" or "url" is missing; "Invalid version numver on server" when the
// number has not four parts.
bool checkForUpdate(const SoftwareUpdateQuery& query, std::string* version, std::string* url,
                    std::string* info);

// checkForUpdate for the scripting entry, reporting at INFO: a newer version
// logs "New version available : %s\n" and "Download url : %s\n" and returns
// true with the number and the address; otherwise it logs "Current version is
// up to date\n" and returns false with both emptied. An empty host logs a
// warning that nothing was checked and returns false.
bool checkForUpdatesAndReport(const SoftwareUpdateQuery& query, std::string& version, std::string& url);

} // namespace Ormel::Core
