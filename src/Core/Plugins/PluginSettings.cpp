#include "Core/Plugins/PluginSettings.h"

namespace Ormel::Core {

PluginSettings::PluginSettings() : edited_(DEFAULT_PLUGIN_PACKAGE_KEY), published_(DEFAULT_PLUGIN_PACKAGE_KEY) {}

PluginSettings& PluginSettings::instance() {
    static PluginSettings* const settings = new PluginSettings();
    return *settings;
}

void PluginSettings::listProperties(PropertiesOwner* owner, std::vector<PropertyHandle>& list) {
    list.push_back(PluginPackageKey_Tool_::handle(owner, &edited_));
}

bool PluginSettings::applyChange(const std::string& name) {
    if (name != "PluginPackageKey")
        return false;
    ThreadLock lock(publishedMutex_);
    published_ = edited_;
    return true;
}

std::string PluginSettings::getPackageKey() const {
    ThreadLock lock(publishedMutex_);
    return published_;
}

void PluginSettings::setPackageKey(const std::string& key) {
    ThreadLock lock(publishedMutex_);
    edited_ = key;
    published_ = key;
}

} // namespace Ormel::Core
