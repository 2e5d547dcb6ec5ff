#include "Core/Analytics/AnalyticsSettings.h"

#include "Core/Analytics/AnalyticsCipher.h"
#include "Core/Exception.h"

namespace Ormel::Core {

namespace {

bool isHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == ':' || c == '[' || c == ']';
}

} // namespace

bool isValidWebHost(std::string_view host) {
    for (const char c : host)
        if (!isHostCharacter(c))
            return false;
    return true;
}

CoreWebSettings::CoreWebSettings() {
    edited_.analyticsKey = std::string(DEFAULT_ANALYTICS_KEY);
    published_ = edited_;
}

CoreWebSettings& CoreWebSettings::instance() {
    static CoreWebSettings* const settings = new CoreWebSettings();
    return *settings;
}

void CoreWebSettings::listProperties(PropertiesOwner* owner, std::vector<PropertyHandle>& list) {
    list.push_back(AnalyticsHost_Tool_::handle(owner, &edited_.analyticsHost));
    list.push_back(AnalyticsKey_Tool_::handle(owner, &edited_.analyticsKey));
    list.push_back(UserName_Tool_::handle(owner, &edited_.userName));
    list.push_back(UserCompany_Tool_::handle(owner, &edited_.userCompany));
    list.push_back(UserEmail_Tool_::handle(owner, &edited_.userEmail));
    list.push_back(SoftwareUpdateHost_Tool_::handle(owner, &edited_.softwareUpdateHost));
    list.push_back(CertificateAuthorityFile_Tool_::handle(owner, &edited_.certificateAuthorityFile));
}

bool CoreWebSettings::applyChange(const std::string& name) {
    std::string WebSettings::*member = nullptr;
    if (name == "AnalyticsHost")
        member = &WebSettings::analyticsHost;
    else if (name == "AnalyticsKey")
        member = &WebSettings::analyticsKey;
    else if (name == "UserName")
        member = &WebSettings::userName;
    else if (name == "UserCompany")
        member = &WebSettings::userCompany;
    else if (name == "UserEmail")
        member = &WebSettings::userEmail;
    else if (name == "SoftwareUpdateHost")
        member = &WebSettings::softwareUpdateHost;
    else if (name == "CertificateAuthorityFile")
        member = &WebSettings::certificateAuthorityFile;
    else
        return false;

    const std::string& value = edited_.*member;
    const bool isHost = member == &WebSettings::analyticsHost || member == &WebSettings::softwareUpdateHost;
    const bool refused = (isHost && !isValidWebHost(value)) ||
                         (member == &WebSettings::analyticsKey && !isValidAnalyticsKey(value));
    ThreadLock lock(publishedMutex_);
    if (refused) {
        edited_.*member = published_.*member;
        if (isHost)
            throw ExceptionCore("invalid %s: a host name, optionally followed by \":\" and a port, is expected",
                                "", "", 0, name.c_str());
        throw ExceptionCore("invalid AnalyticsKey: 16 letters or digits are expected", "", "", 0);
    }
    published_.*member = value;
    return true;
}

WebSettings CoreWebSettings::get() const {
    ThreadLock lock(publishedMutex_);
    return published_;
}

} // namespace Ormel::Core
