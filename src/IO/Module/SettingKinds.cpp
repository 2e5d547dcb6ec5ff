#include "IO/Module/SettingKinds.h"

#include "Core/Exception.h"
#include "Core/Persistence/Serializer.h"

#include <array>
#include <cctype>

namespace Ormel::IO {

namespace {

constexpr std::array<const char*, 10> fbxVersionTexts = {"2011", "2012", "2013", "2014", "2015",
                                                          "2016", "2017", "2018", "2019", "2020"};
constexpr std::array<const char*, 3> aliasSelectionTexts = {"Import by object", "Import by layer",
                                                             "Import by layer (one part by layer)"};
constexpr std::array<const char*, 3> pointCloudSelectionTexts = {
    "Import point cloud", "Import bounding box only", "Import one bounding box by part"};

template <std::size_t N> std::string settingTextOf(const std::array<const char*, N>& texts, std::int32_t value) {
    if (value < 0 || static_cast<std::size_t>(value) >= N)
        throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
    return texts[static_cast<std::size_t>(value)];
}

template <std::size_t N>
bool settingValueOf(const std::array<const char*, N>& texts, const std::string& text, std::int32_t& value) {
    for (std::size_t index = 0; index < N; ++index)
        if (text == texts[index]) {
            value = static_cast<std::int32_t>(index);
            return true;
        }
    return false;
}

} // namespace

std::string FBXFileVersionProperty::toString(const Value& value) {
    return settingTextOf(fbxVersionTexts, value);
}

bool FBXFileVersionProperty::fromString(const std::string& text, Value& value) {
    std::string upper = text;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return settingValueOf(fbxVersionTexts, upper, value);
}

void FBXFileVersionProperty::write(Core::Serializer& serializer, const Value& value) {
    serializer.writeInt32(value);
}

void FBXFileVersionProperty::read(Core::Serializer& serializer, Value& value) {
    serializer.readInt32(value);
}

std::string AliasImportSelectionModeProperty::toString(const Value& value) {
    return settingTextOf(aliasSelectionTexts, value);
}

bool AliasImportSelectionModeProperty::fromString(const std::string& text, Value& value) {
    return settingValueOf(aliasSelectionTexts, text, value);
}

void AliasImportSelectionModeProperty::write(Core::Serializer& serializer, const Value& value) {
    serializer.writeInt32(value);
}

void AliasImportSelectionModeProperty::read(Core::Serializer& serializer, Value& value) {
    serializer.readInt32(value);
}

std::string PointCloudImportSelectionModeProperty::toString(const Value& value) {
    return settingTextOf(pointCloudSelectionTexts, value);
}

bool PointCloudImportSelectionModeProperty::fromString(const std::string& text, Value& value) {
    return settingValueOf(pointCloudSelectionTexts, text, value);
}

void PointCloudImportSelectionModeProperty::write(Core::Serializer& serializer, const Value& value) {
    serializer.writeInt32(value);
}

void PointCloudImportSelectionModeProperty::read(Core::Serializer& serializer, Value& value) {
    serializer.readInt32(value);
}

} // namespace Ormel::IO
