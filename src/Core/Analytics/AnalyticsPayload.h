#pragma once
// The texts of a usage event: the inner JSON object that describes it, and
// the outer JSON object that is posted, which carries the inner one
// encrypted ("analytics_version", "encrypted").

#include "Core/Analytics/Metering.h"

#include <string>
#include <string_view>

namespace Ormel::Core {

// What an event says about the program and its user, besides the event.
struct AnalyticsIdentity {
    // The product name, followed by "[", the edition and "]" when there is one.
    std::string product;
    std::string productVersion;
    std::string sessionId;
    // In the clear; the text carries their MD5 digests.
    std::string userName;
    std::string userCompany;
    std::string userEmail;
};

// The version of the outer object's layout.
inline constexpr std::string_view ANALYTICS_VERSION = "1.0.0.0";

// The inner JSON text: "datetime", "event", "event_id", the user's digests,
// "product", "product_version", "session_id", "system", "menu", "action",
// then what the kind adds (see the implementation). `key` encrypts the file
// path of a file function's start event.
std::string writeEventText(const Metering::Event& event, const AnalyticsIdentity& identity, std::string_view key);

// The outer JSON text: "analytics_version", then "encrypted", the Base64 of
// the encrypted inner text.
std::string writeEventMessage(std::string_view eventText, std::string_view key);

// The functions whose start event names a file instead of listing the
// parameters.
bool isFileFunction(std::string_view functionName);

// The "format" member of an "io." file function's path: the lower-cased text
// after the last "." of the file name or, when that text is a whole number
// (numbered versions such as part.prt.3), the text between the "." before it
// and that one. False when no format is written (no "." at all, or a number
// with no earlier ".").
bool fileFormatOf(std::string_view path, std::string& format);

} // namespace Ormel::Core
