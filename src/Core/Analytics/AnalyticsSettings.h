#pragma once
// The Core settings that say where the program's web requests go: the
// usage-analytics host and key, the user identity sent with usage events, the
// software-update host, and a file of extra certificate authorities trusted by
// both. They are settings of the Core module (listed by OrmelCore) whose
// values live here, so that the analytics sender thread reads one consistent
// copy under a lock while scripts change them.
//
// Hosts are "name" or "name:port"; every request goes over https with the
// server verified. An empty host sends nothing. The analytics key is never
// logged.

#include "Core/Threads/Mutex.h"
#include "Core/Entities/PropertyKinds.h"
#include "Core/Entities/PropertyPair.h"
#include "Core/Text/TextConversions.h"

#include <string>
#include <string_view>
#include <vector>

namespace Ormel::Core {

class PropertiesOwner;

// One consistent copy of the settings.
struct WebSettings {
    std::string analyticsHost;
    // 16 ASCII letters or digits: the AES key and initialisation vector of
    // the usage events.
    std::string analyticsKey;
    // Sent as MD5 digests; empty ones are sent empty.
    std::string userName;
    std::string userCompany;
    std::string userEmail;
    std::string softwareUpdateHost;
    // PEM file of certificate authorities to trust instead of the system's
    // store; empty uses the system's store.
    std::string certificateAuthorityFile;
};

// The analytics key a fresh program has.
inline constexpr std::string_view DEFAULT_ANALYTICS_KEY = "OrmelUsageEvents";

// True for a name or "name:port" made of letters, digits, ".", "-" (and
// brackets and colons for an IPv6 address): nothing that could change the
// path, the user or the scheme of the address built from it.
bool isValidWebHost(std::string_view host);

class CoreWebSettings {
public:
    ORMEL_PROPERTY(AnalyticsHost, StringProperty, true, "", "\"\"");
    ORMEL_PROPERTY(AnalyticsKey, StringProperty, true, "", quoteEscaped(DEFAULT_ANALYTICS_KEY));
    ORMEL_PROPERTY(UserName, StringProperty, true, "", "\"\"");
    ORMEL_PROPERTY(UserCompany, StringProperty, true, "", "\"\"");
    ORMEL_PROPERTY(UserEmail, StringProperty, true, "", "\"\"");
    ORMEL_PROPERTY(SoftwareUpdateHost, StringProperty, true, "", "\"\"");
    ORMEL_PROPERTY(CertificateAuthorityFile, FilePathProperty, true, "", "\"\"");

    // The process's settings, never destroyed.
    static CoreWebSettings& instance();

    // Appends the handles of the settings above, in that order, for `owner`.
    void listProperties(PropertiesOwner* owner, std::vector<PropertyHandle>& list);
    // After a change of setting `name`: false when it is none of these.
    // Otherwise the new value is checked and published; a refused value is
    // replaced by the previous one and ExceptionCore is thrown (a refused key
    // is not named in the message).
    bool applyChange(const std::string& name);

    WebSettings get() const;

private:
    CoreWebSettings();

    // What the property tools read and write (scripting thread).
    WebSettings edited_;
    // What every other reader sees.
    mutable Mutex publishedMutex_;
    WebSettings published_;
};

} // namespace Ormel::Core
