#include "Scene/SceneI/JournalTexts.h"

#include "Core/CoreI/CoreTypes.h"
#include "Geom/GeomI/GeomConversions.h"
#include "Geom/Matrix4.h"

namespace Ormel::SceneI {

namespace {

constexpr Journal::EnumValue componentTypeValues[] = {
    {0, "Part"},     {1, "PMI"},     {2, "Light"},     {3, "VisualBehavior"}, {4, "InteractionBehavior"},
    {5, "Metadata"}, {6, "Variant"}, {7, "Animation"}, {8, "Joint"},          {9, "Widget"}};
constexpr Journal::EnumValue mergeHiddenPartsModeValues[] = {
    {0, "Destroy"}, {1, "MakeVisible"}, {2, "MergeSeparately"}};
constexpr Journal::EnumValue visibilityModeValues[] = {{0, "Inherited"}, {1, "Hide"}};

template <class Range, class Print> std::string journalBracketed(const Range& range, Print&& print) {
    std::string text = "[";
    const char* separator = "";
    for (const auto& element : range) {
        text += separator;
        text += print(element);
        separator = ", ";
    }
    return text + "]";
}

std::string journalMatrixText(const GeomI::Matrix4& matrix) {
    return GeomI::toEngine(matrix).toString();
}

} // namespace

std::string formatComponentType(std::int32_t value) {
    return Journal::enumText("Scene", "ComponentType", value, componentTypeValues);
}

std::string formatMergeHiddenPartsMode(std::int32_t value) {
    return Journal::enumText("Scene", "MergeHiddenPartsMode", value, mergeHiddenPartsModeValues);
}

std::string formatVisibilityMode(std::int32_t value) {
    return Journal::enumText("Scene", "VisibilityMode", value, visibilityModeValues);
}

std::string formatPropertyValue(std::string_view name, std::string_view value, TextStyle style) {
    return "PropertyValue(" + Journal::quote(name, style) + ", " + Journal::quote(value, style) + ")";
}

std::string formatMatrix4List(const CoreI::List<GeomI::Matrix4>& matrices) {
    return journalBracketed(matrices, journalMatrixText);
}

std::string formatPackedTree(const PackedTree& tree, TextStyle style) {
    std::string text = "PackedTree(";
    text += Journal::formatUIntList(tree.occurrences) + ", ";
    text += Journal::formatList(tree.parents) + ", ";
    text += journalBracketed(
        tree.names, [style](const CoreI::String& name) { return Journal::quote(name.view(), style); });
    text += ", ";
    text += journalBracketed(tree.visibles, [](std::int32_t visible) {
        // Values outside the enumeration are the entry's to refuse: printed
        // as numbers, they keep the journal readable.
        return visible >= 0 && visible <= 2 ? Journal::inheritableBoolText(visible) : std::to_string(visible);
    });
    text += ", ";
    text += Journal::formatUIntList(tree.materials) + ", ";
    text += Journal::formatList(tree.transformIndices) + ", ";
    text += formatMatrix4List(tree.transformMatrices) + ", ";
    text += journalBracketed(tree.customProperties, [style](const CoreI::List<CoreI::StringPair>& pairs) {
        return journalBracketed(pairs, [style](const CoreI::StringPair& pair) {
            return Journal::stringPairText(pair.key.view(), pair.value.view(), style);
        });
    });
    return text + ")";
}

void recordId(Journal& journal, const char* name, std::uint32_t id) {
    journal.addUIntParameter(name, id, true);
}

void recordIds(Journal& journal, const char* name, const CoreI::List<std::uint32_t>& ids) {
    journal.addUIntListParameter(name, ids, true);
}

void recordText(Journal& journal, const char* name, const CoreI::String& text) {
    journal.addStringParameter(name, text.view(), false);
}

void recordBool(Journal& journal, const char* name, bool value) {
    journal.addBoolParameter(name, value, false);
}

void recordInt(Journal& journal, const char* name, std::int32_t value) {
    journal.addIntParameter(name, value, false);
}

void recordInts(Journal& journal, const char* name, const CoreI::List<std::int32_t>& values) {
    journal.addIntListParameter(name, values, false);
}

void recordMatrices(Journal& journal, const char* name, const CoreI::List<GeomI::Matrix4>& matrices) {
    if (Journal::isRecordingParameters())
        journal.addParameterText(name, formatMatrix4List(matrices), true);
}

void recordColorAlpha(Journal& journal, const char* name, const CoreI::ColorAlpha& color) {
    if (Journal::isRecordingParameters())
        journal.addParameterText(name, Journal::colorAlphaText(color), false);
}

void recordAABB(Journal& journal, const char* name, const GeomI::AABB& box) {
    journal.addAABBParameter(name, box, false);
}

void recordVisibilityMode(Journal& journal, const char* name, std::int32_t value) {
    std::string text = formatVisibilityMode(value);
    journal.addParameterText(name, std::move(text), false);
}

namespace {

// Whether the script form of the text differs from its printout.
bool journalNeedsEscaping(std::string_view text) {
    for (const char c : text)
        if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    return false;
}

bool packedTreeNeedsEscaping(const PackedTree& tree) {
    for (const CoreI::String& name : tree.names)
        if (journalNeedsEscaping(name.view()))
            return true;
    for (const CoreI::List<CoreI::StringPair>& pairs : tree.customProperties)
        for (const CoreI::StringPair& pair : pairs)
            if (journalNeedsEscaping(pair.key.view()) || journalNeedsEscaping(pair.value.view()))
                return true;
    return false;
}

} // namespace

void recordPackedTree(Journal& journal, const char* name, const PackedTree& tree) {
    // A tree of millions of entries makes a long text: it is built once when
    // no text in it needs escaping.
    int sameForms = -1;
    std::string first;
    journal.addFormattedParameter(name, true, [&](TextStyle style) {
        if (sameForms < 0)
            sameForms = packedTreeNeedsEscaping(tree) ? 0 : 1;
        if (sameForms == 0)
            return formatPackedTree(tree, style);
        if (first.empty())
            first = formatPackedTree(tree, style);
        return first;
    });
}

} // namespace Ormel::SceneI
