#pragma once
// The Core setting that holds the key plug-in packages are scrambled with
// (63 printable characters by default): packages only read in a program that
// uses the key they were made with. Its value lives here and is listed among
// the Core's settings by OrmelCore; the key is never written to a log.

#include "Core/Threads/Mutex.h"
#include "Core/Entities/PropertyKinds.h"
#include "Core/Entities/PropertyPair.h"
#include "Core/Text/TextConversions.h"

#include <string>
#include <string_view>
#include <vector>

namespace Ormel::Core {

class PropertiesOwner;

inline constexpr std::string_view DEFAULT_PLUGIN_PACKAGE_KEY =
    "Ormel plug-ins :: 7fQ2v-Lx9Rk3@Wm5tH8c^Zp1Nd6Yb4Gs0Ju!Ea2Cx+Kq#";

class PluginSettings {
public:
    ORMEL_PROPERTY(PluginPackageKey, StringProperty, true, "", quoteEscaped(DEFAULT_PLUGIN_PACKAGE_KEY));

    // The process's settings, never destroyed.
    static PluginSettings& instance();

    // Appends the setting's handle for `owner`.
    void listProperties(PropertiesOwner* owner, std::vector<PropertyHandle>& list);
    // After a change of setting `name`: false when it is not this one;
    // otherwise the new key is published.
    bool applyChange(const std::string& name);

    // The key in use; setPackageKey sets it directly (an empty key leaves
    // package bytes as they are).
    std::string getPackageKey() const;
    void setPackageKey(const std::string& key);

private:
    PluginSettings();

    // What the property tool reads and writes.
    std::string edited_;
    mutable Mutex publishedMutex_;
    std::string published_;
};

} // namespace Ormel::Core
