#pragma once
// Deletes the items of a selection: whole occurrences as the occurrence
// destroyer does, and only the selected sub-elements of a part for the
// items that carry a sub-element selection. Every item's occurrence is
// listened to, so an item whose occurrence an earlier item destroyed is
// skipped.

#include "Core/Events/Receiver.h"
#include "Scene/Selection/Selection.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Ormel::Scene {

class SelectionDestroyer : public Core::SynchronousReceiver {
public:
    // Null: the scene's selection.
    explicit SelectionDestroyer(Selection* selection = nullptr);
    SelectionDestroyer(const SelectionDestroyer&) = delete;
    SelectionDestroyer& operator=(const SelectionDestroyer&) = delete;
    ~SelectionDestroyer() override;

    // Under the scene write lock: clears the selection, then destroys the
    // items with the progress "Destroy selection". Run once.
    void run();

    void handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage* message) override;

private:
    std::int32_t currentIndex_ = 0;
    std::vector<Selectioned> items_;
    Selection* selection_;
    std::unordered_map<Occurrence*, std::vector<std::int32_t>> positions_;
};

// Flips the orientation of the selected sub-elements, and of every
// tessellated mesh below the selected whole occurrences (each shared mesh
// once); the whole displayed scene when the selection is empty.
class SelectionOrientationInverter {
public:
    explicit SelectionOrientationInverter(Selection* selection = nullptr);
    SelectionOrientationInverter(const SelectionOrientationInverter&) = delete;
    SelectionOrientationInverter& operator=(const SelectionOrientationInverter&) = delete;
    virtual ~SelectionOrientationInverter() = default;

    // Under the scene write lock, with the progress "Invert selection".
    void run();

private:
    std::vector<Selectioned> items_;
};

} // namespace Ormel::Scene
