#pragma once
// Occurrences held for a copy and paste: forgotten when they die, and all
// dropped when the session is reset or an undo or redo runs.

#include "Core/Events/Receiver.h"
#include "Scene/Selection/IsolateManager.h"

namespace Ormel::Scene {

class Clipboard : public Core::SynchronousReceiver {
public:
    // Listens to the Core and to its undo manager.
    Clipboard();
    ~Clipboard() override;
    Clipboard(const Clipboard&) = delete;
    Clipboard& operator=(const Clipboard&) = delete;

    // Holds the occurrence until it dies or the clipboard is cleared.
    void add(Occurrence* occurrence);
    void clear();
    const OccurrenceSet& getOccurrences() const { return occurrences_; }

    void handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage* message) override;

private:
    OccurrenceSet occurrences_;
};

} // namespace Ormel::Scene
