#include "Scene/Variants/VariantDefinition.h"

#include "Core/Exception.h"
#include "Core/Persistence/Serializer.h"
#include "Scene/Tree/Occurrence.h"

#include <vector>

namespace Ormel::Scene {

namespace {

VariantDefinition::Entry definitionEntryOf(const Core::PropertyHandle& handle) {
    if (handle.isSet())
        return {handle.getValueAsString(), true};
    return {"", false};
}

} // namespace

void VariantDefinition::write(Core::Serializer& serializer) const {
    Core::Entity::write(serializer);
    serializer.writeUInt64(values_.size());
    for (const auto& [name, entry] : values_)
        serializer.writeString(name);
    serializer.writeUInt64(values_.size());
    for (const auto& [name, entry] : values_) {
        serializer.writeBool(entry.isSet);
        serializer.writeString(entry.text);
    }
}

void VariantDefinition::read(Core::Serializer& serializer) {
    Core::Entity::read(serializer);
    values_.clear();
    // No count reserves anything: each entry costs the bytes it is read from.
    std::vector<std::string> names;
    for (std::uint64_t n = serializer.readListCount(); n > 0; --n)
        serializer.readString(names.emplace_back());
    if (serializer.readListCount() != names.size())
        throw ExceptionCore("invalid variant definition", "", "", 0);
    for (const std::string& name : names) {
        Entry entry;
        serializer.readBool(entry.isSet);
        serializer.readString(entry.text);
        values_[name] = std::move(entry);
    }
}

Core::Entity* VariantDefinition::clone(Core::CloneMap&) const {
    auto* copy = new VariantDefinition();
    copy->values_ = values_;
    return copy;
}

void VariantDefinition::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<VariantDefinition, Core::Entity>::notifyDestroyed(this);
    Core::Entity::destroyIfRequested(request);
}

void VariantDefinition::addDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<VariantDefinition, Core::Entity>::addListener(listener);
}

void VariantDefinition::removeDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<VariantDefinition, Core::Entity>::removeListener(listener);
}

void VariantDefinition::recordAll(Occurrence* occurrence) {
    std::vector<Core::PropertyHandle> handles;
    occurrence->listProperties(handles);
    for (const Core::PropertyHandle& handle : handles)
        if (handle.isEditable())
            values_[handle.getName()] = definitionEntryOf(handle);
    markModified();
}

void VariantDefinition::recordProperty(Occurrence* occurrence, const std::string& name) {
    const Core::PropertyHandle handle = occurrence->getProperty(name);
    if (!handle.isBound() || !handle.isEditable())
        return;
    values_[name] = definitionEntryOf(handle);
    markModified();
}

void VariantDefinition::copyEntryIfMissing(const VariantDefinition& source, const std::string& name) {
    const auto found = source.values_.find(name);
    if (found == source.values_.end() || values_.count(name) != 0)
        return;
    values_.emplace(name, found->second);
    markModified();
}

void VariantDefinition::apply(Occurrence* occurrence) const {
    for (const auto& [name, entry] : values_) {
        Core::PropertyHandle handle = occurrence->getProperty(name);
        if (!handle.isBound() || !handle.isEditable())
            continue;
        if (!entry.isSet) {
            if (handle.isSet())
                handle.unset();
        } else if (handle.getValueAsString() != entry.text || !handle.isSet()) {
            handle.setValueAsString(entry.text, true, false);
        }
    }
}

void VariantDefinition::setValue(const std::string& name, const std::string& text) {
    values_[name] = {text, true};
    markModified();
}

} // namespace Ormel::Scene
