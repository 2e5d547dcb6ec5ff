// The entries that write and read the name/value entries of metadata
// components. Entries are text-typed custom properties whose values are
// stored in quoted, escaped form.

#include "Core/Entities/Entity.h"
#include "Core/Entities/PropertyHandle.h"
#include "Core/Text/TextConversions.h"
#include "Scene/Components/Component.h"
#include "Scene/Module/ExceptionProductStructure.h"
#include "Scene/Module/TypeCodes.h"
#include "Scene/SceneI/EntryFrame.h"
#include "Scene/SceneI/Lookups.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Tree/Occurrence.h"

#include <string>
#include <vector>

namespace Ormel::SceneI {

namespace {

using MetadataDefinition = CoreI::List<PropertyValue>;

constexpr std::int32_t metadataTextTypeCode = 0;
constexpr std::int32_t metadataFilePathTypeCode = 49;
constexpr std::int32_t metadataDirectoryPathTypeCode = 50;

Scene::Metadata* validMetadata(std::uint32_t id) {
    auto* metadata = dynamic_cast<Scene::Metadata*>(Core::getEntity(id));
    if (metadata == nullptr)
        throw ExceptionProductStructure("The given identifier (%d) is not a valid metadata component", "", "",
                                        0, static_cast<int>(id));
    return metadata;
}

// Finds or appends the entry `name` and gives it `value`.
void writeMetadataEntry(Scene::Metadata& metadata, const std::string& name, std::string_view value) {
    Core::PropertyHandle entry = metadata.addUserProperty(name, metadataTextTypeCode);
    entry.setValueAsString(Core::quoteEscaped(value), true, false);
}

std::string formatDefinitions(const CoreI::List<MetadataDefinition>& definitions, TextStyle style) {
    std::string text = "[";
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        text += i == 0 ? "[" : ", [";
        for (std::size_t j = 0; j < definitions[i].size(); ++j) {
            if (j > 0)
                text += ", ";
            text += formatPropertyValue(definitions[i][j].name.view(), definitions[i][j].value.view(), style);
        }
        text += "]";
    }
    return text + "]";
}

void recordStrings(Journal& journal, const char* name, const CoreI::List<CoreI::String>& texts) {
    journal.addFormattedParameter(name, false, [&](TextStyle style) {
        std::string text = "[";
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i > 0)
                text += ", ";
            text += Journal::quote(texts[i].view(), style);
        }
        return text + "]";
    });
}

MetadataDefinition definitionOf(Scene::Metadata& metadata) {
    std::vector<Core::PropertyHandle> entries;
    metadata.UserPropertiesOwner::listProperties(entries);
    MetadataDefinition definition;
    definition.allocate(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Core::PropertyHandle& entry = entries[i];
        const std::int32_t code = entry.getTypeCode();
        std::string value = entry.getValueAsString();
        if (code == metadataTextTypeCode || code == metadataFilePathTypeCode ||
            code == metadataDirectoryPathTypeCode)
            value = Core::unquoteEscapedCopy(value);
        definition[i].name = CoreI::String(entry.getName());
        definition[i].value = CoreI::String(value);
    }
    return definition;
}

} // namespace

void addMetadata(std::uint32_t metadata, const CoreI::String& name, const CoreI::String& value) {
    sceneEntry(
        "addMetadata",
        [&](Journal& journal) {
            recordId(journal, "metadata", metadata);
            recordText(journal, "name", name);
            recordText(journal, "value", value);
        },
        [&] { writeMetadataEntry(*validMetadata(metadata), std::string(name.view()), value.view()); });
}

void addMetadataBlock(std::uint32_t metadata, const CoreI::List<CoreI::String>& names,
                      const CoreI::List<CoreI::String>& values) {
    sceneEntry(
        "addMetadataBlock",
        [&](Journal& journal) {
            recordId(journal, "metadata", metadata);
            recordStrings(journal, "names", names);
            recordStrings(journal, "values", values);
        },
        [&] {
            if (names.size() != values.size())
                throw ExceptionProductStructure("The number of names must be equal to the number of values",
                                                "", "", 0);
            Scene::Metadata* target = validMetadata(metadata);
            for (std::size_t i = 0; i < names.size(); ++i)
                writeMetadataEntry(*target, std::string(names[i].view()), values[i].view());
        });
}

void removeMetadata(std::uint32_t metadata, const CoreI::String& name) {
    sceneEntry(
        "removeMetadata",
        [&](Journal& journal) {
            recordId(journal, "metadata", metadata);
            recordText(journal, "name", name);
        },
        [&] {
            Scene::Metadata* target = validMetadata(metadata);
            const std::string entryName(name.view());
            Core::PropertyHandle entry = target->findUserProperty(entryName);
            if (!entry.isBound())
                throw ExceptionProductStructure(
                    "The metadata component of this occurrence don't have this property : %s", "", "", 0,
                    entryName.c_str());
            // Emptied first so that the undo step holds the value.
            entry.setValueAsString("", true, false);
            target->removeUserProperty(entryName);
        });
}

CoreI::String getMetadata(std::uint32_t metadata, const CoreI::String& name) {
    return sceneEntry(
        "getMetadata",
        [&](Journal& journal) {
            recordId(journal, "metadata", metadata);
            recordText(journal, "name", name);
        },
        [&] {
            Scene::Metadata* target = validMetadata(metadata);
            Core::PropertyHandle property = target->getProperty(std::string(name.view()));
            if (!property.isBound())
                throw ExceptionProductStructure("Invalid property name", "", "", 0);
            return CoreI::String(Core::unquoteEscapedCopy(property.getFreshValueAsString()));
        });
}

CoreI::List<MetadataDefinition> getMetadatasDefinitions(const CoreI::List<std::uint32_t>& metadatas) {
    return sceneEntry(
        "getMetadatasDefinitions", [&](Journal& journal) { recordIds(journal, "metadatas", metadatas); },
        [&] {
            CoreI::List<MetadataDefinition> definitions;
            definitions.allocate(metadatas.size());
            for (std::size_t i = 0; i < metadatas.size(); ++i)
                if (auto* metadata = dynamic_cast<Scene::Metadata*>(Core::getEntity(metadatas[i])))
                    definitions[i] = definitionOf(*metadata);
            return definitions;
        });
}

CoreI::List<std::uint32_t>
createMetadatasFromDefinitions(const CoreI::List<std::uint32_t>& occurrences,
                               const CoreI::List<MetadataDefinition>& definitions) {
    return sceneEntry(
        "createMetadatasFromDefinitions",
        [&](Journal& journal) {
            recordIds(journal, "occurrences", occurrences);
            journal.addFormattedParameter(
                "definitions", false, [&](TextStyle style) { return formatDefinitions(definitions, style); });
        },
        [&] {
            if (occurrences.size() != definitions.size())
                throw ExceptionProductStructure("inconsitent size between occurrences and definitions list",
                                                "", "", 0);
            // Every target is checked before the first component is made: a
            // refusal at a later index leaves nothing half done.
            std::vector<Scene::Occurrence*> targets(occurrences.size(), nullptr);
            for (std::size_t i = 0; i < occurrences.size(); ++i) {
                Scene::Occurrence* occurrence = Scene::getOccurrence(occurrences[i]);
                if (occurrence == nullptr || definitions[i].size() == 0)
                    continue;
                if (Scene::Component* existing = occurrence->getComponent(Scene::TypeCode::Metadata, false))
                    throw ExceptionProductStructure(
                        "The occurrence %d already contains a component of type %s", "", "", 0,
                        static_cast<int>(occurrence->getId()), existing->getTypeName().c_str());
                for (std::size_t j = 0; j < i; ++j)
                    if (targets[j] == occurrence)
                        throw ExceptionProductStructure(
                            "The occurrence %d already contains a component of type %s", "", "", 0,
                            static_cast<int>(occurrence->getId()), "Metadata");
                targets[i] = occurrence;
            }
            std::vector<std::uint32_t> created(occurrences.size(), 0u);
            for (std::size_t i = 0; i < targets.size(); ++i) {
                if (targets[i] == nullptr)
                    continue;
                auto* metadata =
                    static_cast<Scene::Metadata*>(targets[i]->addComponent(Scene::TypeCode::Metadata));
                for (const PropertyValue& pair : definitions[i])
                    writeMetadataEntry(*metadata, std::string(pair.name.view()), pair.value.view());
                created[i] = metadata->getId();
            }
            return toIdList(created);
        });
}

} // namespace Ormel::SceneI
