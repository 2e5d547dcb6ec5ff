#pragma once
// Deletes the items of a selection: whole occurrences as the occurrence
// destroyer does, and only the selected sub-elements of a part for the
// items that carry a sub-element selection. Every item's occurrence is
// listened to, so an item whose occurrence an earlier item destroyed is
// skipped.

#include "Scene/Destroyers/OccurrenceListWatcher.h"
#include "Scene/Selection/Selection.h"

#include <vector>

namespace Ormel::Scene {

class SelectionDestroyer : public OccurrenceListWatcher {
public:
    // Null: the scene's selection.
    explicit SelectionDestroyer(Selection* selection = nullptr);

    // Under the scene write lock: clears the selection, then destroys the
    // items with the progress "Destroy selection". Run once.
    void run();

protected:
    void forgetEntry(std::size_t position) override { items_[position] = Selectioned(); }

private:
    std::vector<Selectioned> items_;
    Selection* selection_;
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
