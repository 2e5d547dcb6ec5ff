#include "Core/Undo/UndoState.h"

#include "Core/Entities/Entity.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/OrmelCore.h"
#include "Core/Events/Progress.h"
#include "Core/Entities/PropertyHandle.h"
#include "Core/Persistence/Serializer.h"

#include <cstdio>

namespace Ormel::Core {

// ------------------------------------------------------------ PropertyChange

void PropertyChange::recordOld(const std::string& name, const std::string& text) {
    entries_.try_emplace(name, Entry{text, ""});
}

void PropertyChange::recordNew(const std::string& name, const std::string& text) {
    const auto entry = entries_.find(name);
    if (entry == entries_.end())
        return;
    if (text == entry->second.oldText)
        entries_.erase(entry);
    else
        entry->second.newText = text;
}

void PropertyChange::applyOld(Entity& entity) const {
    for (const auto& [name, entry] : entries_) {
        PropertyHandle property = entity.getProperty(name);
        if (property.isBound())
            property.setValueAsString(entry.oldText, true, true);
    }
}

void PropertyChange::applyNew(Entity& entity) const {
    for (const auto& [name, entry] : entries_) {
        PropertyHandle property = entity.getProperty(name);
        if (property.isBound())
            property.setValueAsString(entry.newText, true, true);
    }
}

// -------------------------------------------------------------- UndoRedoStep

UndoRedoStep::UndoRedoStep(std::string name, UndoRedoState* before) : name_(std::move(name)), before_(before) {}

bool UndoRedoStep::isEmpty() const {
    ThreadLock lock(mutex_);
    return created_.empty() && destroyed_.empty() && modified_.empty() && propertyChanges_.empty();
}

void UndoRedoStep::recordCreated(std::uint32_t id) {
    ThreadLock lock(mutex_);
    created_.insert(id);
}

void UndoRedoStep::recordDestroyed(std::uint32_t id) {
    ThreadLock lock(mutex_);
    // Born and gone within the step: no trace.
    if (created_.erase(id) != 0)
        return;
    modified_.erase(id);
    propertyChanges_.erase(id);
    destroyed_.insert(id);
}

void UndoRedoStep::recordModified(std::uint32_t id) {
    ThreadLock lock(mutex_);
    if (created_.count(id) != 0)
        return;
    propertyChanges_.erase(id);
    modified_.insert(id);
}

void UndoRedoStep::recordPropertyOld(PropertiesOwner& owner, std::uint32_t id, const std::string& name) {
    ThreadLock lock(mutex_);
    if (created_.count(id) != 0 || modified_.count(id) != 0)
        return;
    const PropertyHandle property = owner.getProperty(name);
    if (!property.isBound())
        return;
    const std::string text = property.isInheritable() ? property.getFreshValueAsString() : property.getValueAsString();
    std::shared_ptr<PropertyChange>& change = propertyChanges_[id];
    if (!change)
        change = std::make_shared<PropertyChange>();
    change->recordOld(name, text);
}

void UndoRedoStep::recordPropertyNew(PropertiesOwner& owner, std::uint32_t id, const std::string& name) {
    ThreadLock lock(mutex_);
    if (created_.count(id) != 0 || modified_.count(id) != 0)
        return;
    const auto found = propertyChanges_.find(id);
    if (found == propertyChanges_.end() || !found->second->hasEntry(name))
        return;
    const PropertyHandle property = owner.getProperty(name);
    if (!property.isBound())
        return;
    found->second->recordNew(name, property.getValueAsString());
    if (found->second->isEmpty())
        propertyChanges_.erase(found);
}

std::shared_ptr<const PropertyChange> UndoRedoStep::getPropertyChange(std::uint32_t id) const {
    ThreadLock lock(mutex_);
    const auto found = propertyChanges_.find(id);
    return found == propertyChanges_.end() ? nullptr : found->second;
}

void UndoRedoStep::close() {
    auto* state = new UndoRedoState;
    state->previousStep = this;
    {
        ThreadLock lock(mutex_);
        state->created.assign(created_.begin(), created_.end());
        state->modified.assign(modified_.begin(), modified_.end());
        state->destroyed.assign(destroyed_.begin(), destroyed_.end());
        created_.clear();
        modified_.clear();
        destroyed_.clear();
    }
    after_ = state;
    state->writeStateFile(false);
}

namespace {

// Undo and redo read entities under their stored ids and link them only once
// every entity of the step is back.
struct StepReader {
    Serializer::ReferenceResolver resolver{false, true};
    Serializer serializer{nullptr, nullptr};
    StepReader() { serializer.setResolver(&resolver); }
};

void finishRestore(Serializer& serializer, const std::vector<std::uint32_t>& modified) {
    serializer.runAfterDeserializationCallbacks();
    OrmelCore::instance()->getDataBase().getIdProvider().rebuildFreeIndices();
    for (std::uint32_t id : modified)
        if (Entity* entity = lookupEntity(id))
            entity->markModified();
}

} // namespace

void UndoRedoStep::undo() {
    UndoRedoState& after = *after_;
    StepReader reader;
    Progress progress(4, "");
    std::vector<PropertyReplay> replays;
    resetPass(after.modified);
    restoreFromHistory(*this, reader.serializer, after.modified, true, replays);
    progress.advance();
    destroyPass(after.created);
    progress.advance();
    restoreFromHistory(*this, reader.serializer, after.destroyed, false, replays);
    progress.advance();
    finishRestore(reader.serializer, after.modified);
    for (const PropertyReplay& replay : replays)
        if (Entity* entity = lookupEntity(replay.first))
            replay.second->applyNew(*entity);
    for (const auto& [id, change] : getPropertyChanges())
        if (Entity* entity = lookupEntity(id))
            change->applyOld(*entity);
    progress.advance();
}

void UndoRedoStep::redo() {
    UndoRedoState& after = *after_;
    StepReader reader;
    Progress progress(4, "");
    resetPass(after.modified);
    after.restoreEntities(reader.serializer, after.modified, true, nullptr);
    progress.advance();
    destroyPass(after.destroyed);
    progress.advance();
    after.restoreEntities(reader.serializer, after.created, false, nullptr);
    progress.advance();
    finishRestore(reader.serializer, after.modified);
    for (const auto& [id, change] : getPropertyChanges())
        if (Entity* entity = lookupEntity(id))
            change->applyNew(*entity);
    progress.advance();
}

// ------------------------------------------------------------- UndoRedoState

UndoRedoState::~UndoRedoState() {
    if (!filePath.empty() && std::remove(filePath.c_str()) != 0)
        printDebug("unable to delete the undo state file %s\n", filePath.c_str());
}

UndoRedoState* UndoRedoState::createInitialState() {
    auto* state = new UndoRedoState;
    for (Entity* entity : OrmelCore::instance()->getDataBase().listEntities())
        state->created.push_back(entity->getId());
    state->writeStateFile(true);
    return state;
}

void UndoRedoState::deleteForward() {
    UndoRedoStep* step = nextStep;
    nextStep = nullptr;
    while (step != nullptr) {
        UndoRedoState* state = step->getAfter();
        delete step;
        if (state == nullptr)
            break;
        step = state->nextStep;
        delete state;
    }
}

void UndoRedoState::deleteBackward() {
    UndoRedoStep* step = previousStep;
    previousStep = nullptr;
    while (step != nullptr) {
        UndoRedoState* state = step->getBefore();
        delete step;
        if (state == nullptr)
            break;
        step = state->previousStep;
        delete state;
    }
}

// ---------------------------------------------------------------- the passes

void resetPass(const std::vector<std::uint32_t>& ids) {
    Progress progress(static_cast<std::int32_t>(ids.size()), "");
    std::size_t missing = 0;
    for (std::uint32_t id : ids) {
        if (Entity* entity = lookupEntity(id)) {
            try {
                entity->destroyIfRequested(Entity::DestroyRequest{false, false, false});
            } catch (const Exception& exception) {
                exception.log();
            }
        } else {
            ++missing;
        }
        progress.advance();
    }
    if (missing > 0)
        printWarning("Some entities have not been reseted\n");
}

void destroyPass(const std::vector<std::uint32_t>& ids) {
    Progress progress(2, "");
    {
        Progress sweep(static_cast<std::int32_t>(ids.size()), "");
        for (std::uint32_t id : ids) {
            if (Entity* entity = lookupEntity(id)) {
                try {
                    entity->destroyIfRequested(Entity::DestroyRequest{false, false, false});
                } catch (const Exception& exception) {
                    exception.log();
                }
            }
            sweep.advance();
        }
    }
    progress.advance();
    std::size_t missing = 0;
    for (std::uint32_t id : ids) {
        Entity* entity = lookupEntity(id);
        if (entity == nullptr) {
            ++missing;
            continue;
        }
        try {
            entity->destroyIfRequested(Entity::DestroyRequest{false, false, true});
        } catch (const Exception& exception) {
            exception.log();
        }
    }
    progress.advance();
    if (missing > 0)
        printWarning("Some entities have not been destroyed\n");
}

void restoreFromHistory(UndoRedoStep& step, Serializer& serializer, const std::vector<std::uint32_t>& ids,
                        bool inPlace, std::vector<PropertyReplay>& replays) {
    std::size_t remaining = ids.size();
    if (remaining == 0)
        return;
    std::vector<bool> found(ids.size(), false);
    Progress progress(static_cast<std::int32_t>(ids.size()), "");
    UndoRedoState* state = step.getBefore();
    // Newest first; replayed oldest first.
    std::vector<UndoRedoStep*> passed;
    while (state != nullptr) {
        std::vector<std::uint32_t> collected;
        for (std::size_t index = 0; index < ids.size(); ++index) {
            if (!found[index] && state->offsets.count(ids[index]) != 0) {
                found[index] = true;
                collected.push_back(ids[index]);
                --remaining;
            }
        }
        if (!collected.empty()) {
            state->restoreEntities(serializer, collected, inPlace, &progress);
            const std::set<std::uint32_t> restored(collected.begin(), collected.end());
            for (const PropertyReplay& replay : state->carriedReplays)
                if (restored.count(replay.first) != 0)
                    replays.push_back(replay);
            for (auto passedStep = passed.rbegin(); passedStep != passed.rend(); ++passedStep)
                for (std::uint32_t id : collected)
                    if (std::shared_ptr<const PropertyChange> change = (*passedStep)->getPropertyChange(id))
                        replays.emplace_back(id, std::move(change));
        }
        if (state->previousStep == nullptr) {
            if (remaining > 0)
                printWarning("Some entities have not been restored\n");
            return;
        }
        if (remaining == 0)
            return;
        passed.push_back(state->previousStep);
        state = state->previousStep->getBefore();
    }
}

} // namespace Ormel::Core
