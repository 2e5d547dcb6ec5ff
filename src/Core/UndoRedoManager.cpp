#include "Core/UndoRedoManager.h"

#include "Core/Exception.h"

namespace Ormel::Core {

namespace {
thread_local std::int32_t threadDisableDepth = 0;
} // namespace

void UndoRedoManager::setEnabled(bool enabled) {
    enabled_ = enabled;
}

void UndoRedoManager::setStackSize(std::int32_t size) {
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
    return stepOpen_ && !replaying_ && threadDisableDepth == 0;
}

// Nothing to record into until an undo step is open.
void UndoRedoManager::entityCreated(std::uint32_t /*id*/) {
    if (!isRecording())
        return;
}

void UndoRedoManager::entityDestroyed(std::uint32_t /*id*/) {
    if (!isRecording())
        return;
}

void UndoRedoManager::entityModified(std::uint32_t /*id*/) {
    if (!isRecording())
        return;
}

void UndoRedoManager::propertyWillChange(PropertiesOwner* /*owner*/, const std::string& /*name*/) {
    if (!isRecording())
        return;
}

void UndoRedoManager::propertyChanged(PropertiesOwner* /*owner*/, const std::string& /*name*/) {
    if (!isRecording())
        return;
}

} // namespace Ormel::Core
