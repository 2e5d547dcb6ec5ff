#include "Scene/Selection/Clipboard.h"

#include "Core/OrmelCore.h"
#include "Core/Undo/UndoRedoManager.h"
#include "Scene/Tree/Occurrence.h"

namespace Ormel::Scene {

Clipboard::Clipboard() {
    Core::OrmelCore* core = Core::OrmelCore::instance();
    core->addReceiver(this);
    core->getUndoRedoManager().addReceiver(this);
}

Clipboard::~Clipboard() {
    if (Core::OrmelCore* core = Core::OrmelCore::existingInstance()) {
        core->detach(this, false);
        core->getUndoRedoManager().detach(this, false);
    }
    clear();
}

void Clipboard::add(Occurrence* occurrence) {
    if (occurrence != nullptr && occurrences_.insert(occurrence).second)
        occurrence->addReceiver(this);
}

void Clipboard::clear() {
    for (Occurrence* occurrence : occurrences_)
        occurrence->detach(this, false);
    occurrences_.clear();
}

void Clipboard::handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage* message) {
    if (const auto* core = dynamic_cast<const Core::OrmelCore::Message*>(message)) {
        if (core->kind == Core::OrmelCore::Message::SessionCleared ||
            core->kind == Core::OrmelCore::Message::SessionLoaded)
            clear();
        return;
    }
    if (const auto* undo = dynamic_cast<const Core::UndoRedoManager::Message*>(message)) {
        if (undo->kind == 1 || undo->kind == 5)
            clear();
        return;
    }
    const auto* typed = dynamic_cast<const Occurrence::Message*>(message);
    if (typed == nullptr || (typed->getType() != Occurrence::Destroyed && typed->getType() != Occurrence::Unnewed))
        return;
    auto* occurrence = dynamic_cast<Occurrence*>(emitter);
    for (auto it = occurrences_.begin(); it != occurrences_.end(); ++it)
        if (*it == occurrence) {
            occurrence->detach(this, false);
            occurrences_.erase(it);
            break;
        }
}

} // namespace Ormel::Scene
