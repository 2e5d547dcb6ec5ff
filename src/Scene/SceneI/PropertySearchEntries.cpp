// The entries that search the tree by a metadata entry or a property value
// with a regular expression, and those that read a property inherited down
// the parent links.
//
// Expressions are ECMAScript, case-sensitive, matched against the whole
// value. The matcher is Boost's, which keeps its state on the heap and
// gives up with an error past its complexity limit: a long value or a
// pathological expression fails the call instead of exhausting the stack
// or running without end.

#include "Core/Entities/PropertiesOwner.h"
#include "Core/Entities/PropertyHandle.h"
#include "Core/Text/TextConversions.h"
#include "Scene/Components/Component.h"
#include "Scene/Module/ExceptionProductStructure.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Module/TypeCodes.h"
#include "Scene/SceneI/EntryFrame.h"
#include "Scene/SceneI/Lookups.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Tree/Occurrence.h"

#include <boost/regex.hpp>

#include <optional>
#include <string>
#include <vector>

namespace Ormel::SceneI {

namespace {

constexpr std::size_t longestSearchExpression = 1000;
constexpr std::int32_t searchTextTypeCode = 0;

boost::regex compileSearchExpression(const CoreI::String& expression) {
    const std::string text(expression.view());
    if (text.size() > longestSearchExpression)
        throw ExceptionProductStructure("The regular expression is longer than %d characters", "", "", 0,
                                        static_cast<int>(longestSearchExpression));
    try {
        return boost::regex(text, boost::regex::ECMAScript);
    } catch (const boost::regex_error& error) {
        throw ExceptionProductStructure("Invalid regular expression '%s' : %s", "", "", 0, text.c_str(),
                                        error.what());
    }
}

bool matchesWhole(const std::string& value, const boost::regex& expression) {
    try {
        return boost::regex_match(value, expression);
    } catch (const std::runtime_error& error) {
        // The matcher's complexity or memory limit.
        throw ExceptionProductStructure("The regular expression could not be matched against a value of %d "
                                        "characters : %s",
                                        "", "", 0, static_cast<int>(value.size()), error.what());
    }
}

std::string unquotedIfText(const Core::PropertyHandle& property, std::string text) {
    return property.getTypeCode() == searchTextTypeCode ? Core::unquoteEscapedCopy(text) : text;
}

std::optional<std::string> metadataText(Scene::Occurrence* occurrence, const std::string& name) {
    auto* metadata = static_cast<Scene::Metadata*>(occurrence->getComponent(Scene::TypeCode::Metadata, true));
    if (metadata == nullptr)
        return std::nullopt;
    Core::PropertyHandle entry = metadata->findUserProperty(name);
    if (!entry.isBound())
        return std::nullopt;
    return unquotedIfText(entry, entry.getValueAsString());
}

std::optional<std::string> propertyText(Scene::Occurrence* occurrence, const std::string& name) {
    Core::PropertyHandle property = occurrence->getProperty(name);
    if (!property.isBound())
        return std::nullopt;
    // An inheritable value not set here is the one along the prototype chain.
    Core::PropertiesOwner* valueOwner = property.getValueOwner();
    if (valueOwner != nullptr && valueOwner != property.getOwner())
        property = valueOwner->getProperty(name);
    return unquotedIfText(property, property.getValueAsString());
}

using SearchedText = std::optional<std::string> (*)(Scene::Occurrence*, const std::string&);

// Each root's sub-tree, parent before children, own children in order; an
// explicit stack keeps deep chains off the thread's stack.
std::vector<std::uint32_t> searchTree(const CoreI::String& property, const CoreI::String& regex,
                                      const CoreI::List<std::uint32_t>& roots, SearchedText textOf) {
    std::vector<Scene::Occurrence*> starts;
    for (const std::uint32_t id : roots)
        if (Scene::Occurrence* occurrence = Scene::getOccurrence(id))
            starts.push_back(occurrence);
    if (starts.empty())
        starts.push_back(Scene::OrmelScene::instance()->getMainRoot());
    const boost::regex expression = compileSearchExpression(regex);
    const std::string name(property.view());
    std::vector<std::uint32_t> found;
    for (Scene::Occurrence* start : starts) {
        std::vector<Scene::Occurrence*> pending{start};
        while (!pending.empty()) {
            Scene::Occurrence* occurrence = pending.back();
            pending.pop_back();
            const std::optional<std::string> text = textOf(occurrence, name);
            if (text && matchesWhole(*text, expression))
                found.push_back(occurrence->getId());
            const std::vector<Scene::Occurrence*> children = occurrence->getChildren();
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
    }
    return found;
}

void recordSearch(Journal& journal, const CoreI::String& property, const CoreI::String& regex,
                  const CoreI::List<std::uint32_t>& roots) {
    recordText(journal, "property", property);
    recordText(journal, "regex", regex);
    recordIds(journal, "roots", roots);
}

// The property `name` of the occurrence or of its nearest parent that has
// one; with `cache`, every occurrence passed on the way receives a copy.
Core::PropertyHandle activeProperty(Scene::Occurrence* occurrence, const std::string& name, bool cache) {
    std::vector<Scene::Occurrence*> passed;
    for (Scene::Occurrence* node = occurrence; node != nullptr; node = node->getParent()) {
        Core::PropertyHandle property = node->getProperty(name);
        if (!property.isBound()) {
            passed.push_back(node);
            continue;
        }
        if (cache && !passed.empty()) {
            const std::string text = property.getValueAsString();
            for (Scene::Occurrence* receiver : passed)
                receiver->addUserProperty(name, searchTextTypeCode).setValueAsString(text, true, false);
            return occurrence->getProperty(name);
        }
        return property;
    }
    return {};
}

void recordActiveProperty(Journal& journal, const CoreI::String& propertyName, bool cacheProperty) {
    recordText(journal, "propertyName", propertyName);
    recordBool(journal, "cacheProperty", cacheProperty);
}

} // namespace

CoreI::List<std::uint32_t> findByMetadata(const CoreI::String& property, const CoreI::String& regex,
                                          const CoreI::List<std::uint32_t>& roots) {
    return sceneEntry(
        "findByMetadata", [&](Journal& journal) { recordSearch(journal, property, regex, roots); },
        [&] { return toIdList(searchTree(property, regex, roots, metadataText)); });
}

CoreI::List<std::uint32_t> findByProperty(const CoreI::String& property, const CoreI::String& regex,
                                          const CoreI::List<std::uint32_t>& roots) {
    return sceneEntry(
        "findByProperty", [&](Journal& journal) { recordSearch(journal, property, regex, roots); },
        [&] { return toIdList(searchTree(property, regex, roots, propertyText)); });
}

CoreI::String getActivePropertyValue(std::uint32_t occurrence, const CoreI::String& propertyName,
                                     bool cacheProperty) {
    return sceneEntry(
        "getActivePropertyValue",
        [&](Journal& journal) {
            recordId(journal, "occurrence", occurrence);
            recordActiveProperty(journal, propertyName, cacheProperty);
        },
        [&] {
            Scene::Occurrence* start = occurrenceOrFail(occurrence, "invalid occurrence identifier");
            const Core::PropertyHandle property =
                activeProperty(start, std::string(propertyName.view()), cacheProperty);
            if (!property.isBound())
                return CoreI::String("");
            return CoreI::String(Core::unquoteEscapedCopy(property.getFreshValueAsString()));
        });
}

CoreI::List<CoreI::String> getActivePropertyValues(const CoreI::List<std::uint32_t>& occurrences,
                                                   const CoreI::String& propertyName, bool cacheProperty) {
    return sceneEntry(
        "getActivePropertyValues",
        [&](Journal& journal) {
            recordIds(journal, "occurrences", occurrences);
            recordActiveProperty(journal, propertyName, cacheProperty);
        },
        [&] {
            const std::string name(propertyName.view());
            std::vector<CoreI::String> values;
            for (const std::uint32_t id : occurrences)
                if (Scene::Occurrence* occurrence = Scene::getOccurrence(id)) {
                    const Core::PropertyHandle property = activeProperty(occurrence, name, cacheProperty);
                    values.emplace_back(property.isBound() ? property.getFreshValueAsString()
                                                           : std::string());
                }
            CoreI::List<CoreI::String> result;
            result.allocate(values.size());
            for (std::size_t i = 0; i < values.size(); ++i)
                result[i] = values[i];
            return result;
        });
}

} // namespace Ormel::SceneI
