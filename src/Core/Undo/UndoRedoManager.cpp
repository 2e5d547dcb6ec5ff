#include "Core/Undo/UndoRedoManager.h"

#include "Core/Entities/Entity.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/OrmelCore.h"
#include "Core/Undo/UndoState.h"

namespace Ormel::Core {

namespace {
thread_local std::int32_t threadDisableDepth = 0;
} // namespace

UndoRedoManager::~UndoRedoManager() {
    if (openStep_ != nullptr) {
        delete openStep_;
        openStep_ = nullptr;
    }
    clearLocked();
}

void UndoRedoManager::setEnabled(bool enabled) {
    ThreadLock lock(ThreadSafe::mutex_);
    if (enabled_ && !enabled)
        clear();
    enabled_ = enabled;
}

void UndoRedoManager::setStackSize(std::int32_t size) {
    ThreadLock lock(ThreadSafe::mutex_);
    if (size < stackSize_)
        throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
    stackSize_ = size;
}

void UndoRedoManager::pushThreadDisable() {
    ++threadDisableDepth;
}

void UndoRedoManager::popThreadDisable() {
    // An unbalanced pop must not leave the thread with a negative depth, which
    // would let the next push re-enable recording.
    if (threadDisableDepth > 0)
        --threadDisableDepth;
}

std::int32_t UndoRedoManager::getThreadDisableDepth() {
    return threadDisableDepth;
}

bool UndoRedoManager::isRecording() const {
    ThreadLock lock(stepMutex_);
    return recordingStep() != nullptr;
}

UndoRedoStep* UndoRedoManager::recordingStep() const {
    if (openStep_ == nullptr || busy_ || threadDisableDepth > 0)
        return nullptr;
    return openStep_;
}

std::int32_t UndoRedoManager::countUndoSteps() const {
    ThreadLock lock(ThreadSafe::mutex_);
    std::int32_t count = 0;
    for (UndoRedoState* state = currentState_; state != nullptr && state->previousStep != nullptr;
         state = state->previousStep->getBefore())
        ++count;
    return count;
}

std::int32_t UndoRedoManager::countRedoSteps() const {
    ThreadLock lock(ThreadSafe::mutex_);
    std::int32_t count = 0;
    for (UndoRedoState* state = currentState_; state != nullptr && state->nextStep != nullptr;
         state = state->nextStep->getAfter())
        ++count;
    return count;
}

UndoRedoStep* UndoRedoManager::beginStep(const std::string& name) {
    if (!enabled_)
        return nullptr;
    ThreadLock lock(ThreadSafe::mutex_);
    if (openStep_ != nullptr || busy_ || threadDisableDepth > 0)
        return nullptr;
    OrmelCore::SessionTryReadGuard session(*OrmelCore::instance());
    if (!session.acquired)
        return nullptr;
    if (currentState_ == nullptr)
        currentState_ = UndoRedoState::createInitialState();
    auto* step = new UndoRedoStep(name, currentState_);
    ThreadLock stepLock(stepMutex_);
    openStep_ = step;
    return step;
}

void UndoRedoManager::endStep(UndoRedoStep* step, bool discardIfEmpty) {
    if (clearRequested_.exchange(false)) {
        ThreadLock lock(ThreadSafe::mutex_);
        UndoRedoStep* open = nullptr;
        {
            ThreadLock stepLock(stepMutex_);
            open = openStep_;
            openStep_ = nullptr;
        }
        delete open;
        clear();
        return;
    }
    if (!enabled_)
        return;
    ThreadLock lock(ThreadSafe::mutex_);
    if (step == nullptr || step != openStep_)
        return;
    {
        // From here on no hook records into the step.
        ThreadLock stepLock(stepMutex_);
        openStep_ = nullptr;
    }
    if (discardIfEmpty && step->isEmpty()) {
        delete step;
    } else {
        if (currentState_->nextStep != nullptr)
            currentState_->deleteForward();
        currentState_->nextStep = step;
        step->close();
        currentState_ = step->getAfter();
        trimHistory();
    }
    sendMessage(new Message(0, false, false, false));
}

void UndoRedoManager::trimHistory() {
    if (stackSize_ <= 0)
        return;
    std::int32_t steps = 0;
    UndoRedoState* oldest = currentState_;
    while (oldest->previousStep != nullptr) {
        ++steps;
        oldest = oldest->previousStep->getBefore();
    }
    // The second state of the history becomes the first as long as there are
    // too many steps; it takes over the records it still needs.
    while (steps > stackSize_) {
        UndoRedoState* second = oldest->nextStep->getAfter();
        if (!second->absorbPrevious()) {
            printWarning("unable to shorten the undo history\n");
            return;
        }
        oldest = second;
        --steps;
    }
}

void UndoRedoManager::clear() {
    ThreadLock lock(ThreadSafe::mutex_);
    {
        ThreadLock stepLock(stepMutex_);
        if (openStep_ != nullptr) {
            clearRequested_ = true;
            return;
        }
    }
    if (currentState_ == nullptr)
        return;
    clearLocked();
    sendMessage(new Message(0, false, false, false));
}

void UndoRedoManager::clearLocked() {
    if (currentState_ == nullptr)
        return;
    currentState_->deleteBackward();
    currentState_->deleteForward();
    delete currentState_;
    currentState_ = nullptr;
}

void UndoRedoManager::undo(std::uint32_t count) {
    apply(count, false);
}

void UndoRedoManager::redo(std::uint32_t count) {
    apply(count, true);
}

void UndoRedoManager::apply(std::uint32_t count, bool forward) {
    if (!enabled_)
        return;
    const std::int32_t base = forward ? 4 : 0;
    bool modified = false;
    bool created = false;
    bool destroyed = false;
    {
        ThreadLock lock(ThreadSafe::mutex_);
        UndoRedoState* state = currentState_;
        for (std::uint32_t index = 0; index < count && state != nullptr; ++index) {
            UndoRedoStep* step = forward ? state->nextStep : state->previousStep;
            if (step == nullptr)
                break;
            UndoRedoState* flagged = forward ? step->getAfter() : state;
            modified |= !flagged->modified.empty();
            created |= !flagged->created.empty();
            destroyed |= !flagged->destroyed.empty();
            state = forward ? step->getAfter() : step->getBefore();
        }
    }
    sendMessage(new Message(base + 1, modified, created, destroyed));

    OrmelCore& core = *OrmelCore::instance();
    {
        ThreadLock lock(ThreadSafe::mutex_);
        OrmelCore::SessionWriteGuard session(core);
        busy_ = true;
        core.setUndoing(true);
        struct Busy {
            UndoRedoManager& manager;
            OrmelCore& core;
            bool modified, created, destroyed;
            std::int32_t kind;
            ~Busy() {
                manager.busy_ = false;
                core.setUndoing(false);
                manager.sendMessage(new Message(kind, modified, created, destroyed));
            }
        } busyScope{*this, core, modified, created, destroyed, base + 4};
        sendMessage(new Message(base + 2, modified, created, destroyed));
        for (std::uint32_t index = 0; index < count; ++index) {
            UndoRedoStep* step = currentState_ == nullptr ? nullptr
                                 : forward                ? currentState_->nextStep
                                                          : currentState_->previousStep;
            if (step == nullptr)
                throw ExceptionCore(forward ? "can't redo : empty stack" : "can't undo : empty stack", "", "", 0);
            if (forward) {
                printInfo("Redo step : \"%s\"\n", step->getName().c_str());
                step->redo();
                currentState_ = step->getAfter();
            } else {
                printInfo("Undo step : \"%s\"\n", step->getName().c_str());
                step->undo();
                currentState_ = step->getBefore();
            }
        }
    }
    sendMessage(new Message(base + 3, modified, created, destroyed));
}

void UndoRedoManager::onEntityCreated(std::uint32_t id) {
    ThreadLock lock(stepMutex_);
    if (UndoRedoStep* step = recordingStep())
        step->recordCreated(id);
}

void UndoRedoManager::onEntityDestroyed(std::uint32_t id) {
    ThreadLock lock(stepMutex_);
    if (UndoRedoStep* step = recordingStep())
        step->recordDestroyed(id);
}

void UndoRedoManager::onEntityModified(std::uint32_t id) {
    ThreadLock lock(stepMutex_);
    if (UndoRedoStep* step = recordingStep())
        step->recordModified(id);
}

namespace {

// The registered entity that owns the properties, or null.
Entity* registeredEntity(PropertiesOwner* owner) {
    Entity* entity = owner != nullptr ? owner->asEntity() : nullptr;
    return entity != nullptr && entity->getId() != 0 ? entity : nullptr;
}

} // namespace

void UndoRedoManager::onPropertyWillChange(PropertiesOwner* owner, const std::string& name) {
    Entity* entity = registeredEntity(owner);
    if (entity == nullptr)
        return;
    ThreadLock lock(stepMutex_);
    if (UndoRedoStep* step = recordingStep())
        step->recordPropertyOld(*owner, entity->getId(), name);
}

void UndoRedoManager::onPropertyChanged(PropertiesOwner* owner, const std::string& name) {
    Entity* entity = registeredEntity(owner);
    if (entity == nullptr)
        return;
    ThreadLock lock(stepMutex_);
    if (UndoRedoStep* step = recordingStep())
        step->recordPropertyNew(*owner, entity->getId(), name);
}

} // namespace Ormel::Core
