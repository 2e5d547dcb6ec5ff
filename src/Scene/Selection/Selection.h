#pragma once
// The set of selected items of the scene: whole occurrences, and sub-element
// selections of an occurrence's part. Every effective change is announced by
// one SelectionChange message listing exactly what was added or removed.
// The selection keeps itself consistent: it drops the entries of an
// occurrence that is destroyed or whose children change, and empties itself
// before an undo or redo that creates or destroys entities.

#include "Core/Events/Emitter.h"
#include "Core/Events/Receiver.h"
#include "Core/Memory/Allocator.h"
#include "Core/Threads/Mutex.h"
#include "Scene/Selection/ComponentSelection.h"

#include <cstdint>
#include <set>
#include <vector>

namespace Ormel::Scene {

class Occurrence;
class Selection;
class Shape;

// One entry: an occurrence, whole (no sub-selection) or through a selection
// of its part's sub-elements. Copies clone the sub-selection and have no
// owner.
class Selectioned {
public:
    Selectioned() = default;
    explicit Selectioned(Occurrence* occurrence, Component::Selection* subSelection = nullptr)
        : occurrence(occurrence), subSelection(subSelection) {}
    Selectioned(const Selectioned& other);
    Selectioned(Selectioned&& other) noexcept;
    Selectioned& operator=(const Selectioned& other);
    Selectioned& operator=(Selectioned&& other) noexcept;
    virtual ~Selectioned();

    bool isEmpty() const { return occurrence == nullptr; }
    // Same occurrence, same kind of sub-selection (contents not compared).
    bool operator==(const Selectioned& other) const;

    Selection* owner = nullptr;
    Occurrence* occurrence = nullptr;
    Component::Selection* subSelection = nullptr;
};

// By occurrence id (unsigned), then whole entries before sub-element ones
// (sub-selections by type code), then by address for unregistered ones.
struct SelectionedLess {
    bool operator()(const Selectioned* a, const Selectioned* b) const;
};

std::vector<Selectioned> makeEntries(const std::vector<Occurrence*>& occurrences);

class Selection : public Core::Emitter, public Core::SynchronousReceiver {
public:
    class SelectionChange : public Core::Emitter::IMessage {
    public:
        enum Kind : std::int32_t {
            Added = 0,
            Removed = 1,
            Cleared = 2,
        };
        SelectionChange(Kind kind, std::vector<Selectioned> entries) : kind(kind), entries(std::move(entries)) {}

        const Kind kind;
        const std::vector<Selectioned> entries;

        ORMEL_POOLED_ALLOCATION(SelectionChange)
    };

    // Listens to the undo manager from construction to destruction.
    Selection();
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    ~Selection() override;

    void add(const std::vector<Occurrence*>& occurrences);
    void add(const std::vector<Selectioned>& entries);
    void add(const Selectioned& entry);
    void remove(const std::vector<Selectioned>& entries);
    void clear();
    // Makes the selection equal to the list (entries of one occurrence and
    // kind on both sides are left as they are).
    void replace(const std::vector<Selectioned>& entries);

    // Copies in entry order.
    void getEntries(std::vector<Selectioned>& entries) const;
    void getSelectedOccurrences(std::set<Occurrence*>& occurrences) const;
    bool isSelected(const Occurrence* occurrence, bool checkAncestors) const;
    // The entry of the occurrence whose sub-selection belongs to the
    // component owning `shape`; empty when there is none.
    Selectioned findComponentSelection(Occurrence* occurrence, Shape* shape) const;
    bool isEmpty() const;

    void handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage* message) override;

private:
    using EntrySet = std::set<Selectioned*, SelectionedLess>;

    Selectioned addOne(const Selectioned& entry);
    Selectioned removeOne(const Selectioned& entry);
    bool hasOtherEntry(EntrySet::iterator position) const;
    void sendChange(SelectionChange::Kind kind, std::vector<Selectioned> entries);
    void removeEntriesOf(Occurrence* occurrence, bool subElementsOnly);

    EntrySet entries_;
    mutable Core::Mutex entriesMutex_;
};

} // namespace Ormel::Scene
