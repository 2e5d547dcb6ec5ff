#pragma once
// The undo history's states and steps. A state stands for the session between
// two steps and owns one state file under the session's "/undo/" folder: the
// records (type code, then the entity's own serialised form) of every entity
// that the step leading to it created or modified as a whole (for the first
// state of a history: every entity then alive). A step is what one journalled
// call changed: ids of the entities it created, destroyed or modified as a
// whole, and the property edits of the others as pairs of texts.

#include "Core/Threads/Mutex.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Ormel::Core {

class Entity;
class PropertiesOwner;
class Progress;
class Serializer;
class UndoRedoState;

// Property edits of one entity during one step: per property name, the text
// before the first change and the latest text.
class PropertyChange {
public:
    struct Entry {
        std::string oldText;
        std::string newText;
    };

    virtual ~PropertyChange() = default;

    // The oldest value wins: an existing entry is kept.
    void recordOld(const std::string& name, const std::string& text);
    // Removes the entry when the text is back to its old one.
    void recordNew(const std::string& name, const std::string& text);
    void applyOld(Entity& entity) const;
    void applyNew(Entity& entity) const;
    bool isEmpty() const { return entries_.empty(); }
    bool hasEntry(const std::string& name) const { return entries_.count(name) != 0; }
    const std::map<std::string, Entry>& getEntries() const { return entries_; }

private:
    std::map<std::string, Entry> entries_;
};

using PropertyReplay = std::pair<std::uint32_t, std::shared_ptr<const PropertyChange>>;

class UndoRedoStep : public ThreadSafe {
public:
    UndoRedoStep(std::string name, UndoRedoState* before);
    ~UndoRedoStep() override = default;

    bool isEmpty() const;
    // Makes the after-state from the recorded id sets (which end empty) and
    // writes its state file.
    void close();
    void undo();
    void redo();

    void recordCreated(std::uint32_t id);
    void recordDestroyed(std::uint32_t id);
    void recordModified(std::uint32_t id);
    void recordPropertyOld(PropertiesOwner& owner, std::uint32_t id, const std::string& name);
    void recordPropertyNew(PropertiesOwner& owner, std::uint32_t id, const std::string& name);

    const std::string& getName() const { return name_; }
    UndoRedoState* getBefore() const { return before_; }
    UndoRedoState* getAfter() const { return after_; }
    void setBefore(UndoRedoState* state) { before_ = state; }
    // The edits recorded for the entity; null when none.
    std::shared_ptr<const PropertyChange> getPropertyChange(std::uint32_t id) const;
    const std::map<std::uint32_t, std::shared_ptr<PropertyChange>>& getPropertyChanges() const {
        return propertyChanges_;
    }
    const std::set<std::uint32_t>& getCreated() const { return created_; }
    const std::set<std::uint32_t>& getDestroyed() const { return destroyed_; }
    const std::set<std::uint32_t>& getModified() const { return modified_; }

private:
    std::string name_;
    UndoRedoState* before_;
    UndoRedoState* after_ = nullptr;
    std::set<std::uint32_t> created_;
    std::set<std::uint32_t> destroyed_;
    std::set<std::uint32_t> modified_;
    std::map<std::uint32_t, std::shared_ptr<PropertyChange>> propertyChanges_;
};

class UndoRedoState {
public:
    UndoRedoState() = default;
    UndoRedoState(const UndoRedoState&) = delete;
    UndoRedoState& operator=(const UndoRedoState&) = delete;
    // Deletes the state file; the links are the owner's business.
    virtual ~UndoRedoState();

    // The first state of a history: every live entity, written with a progress.
    static UndoRedoState* createInitialState();

    // Numbers and writes the state file of the created and modified entities.
    // A file that cannot be written is logged and the state keeps no file.
    void writeStateFile(bool withProgress);
    // Reads the listed entities back from this state's file: in place over the
    // living entities, or as new entities under their former ids.
    void restoreEntities(Serializer& serializer, const std::vector<std::uint32_t>& ids, bool inPlace,
                         Progress* progress);

    // Destroys the next step and every later step and state.
    void deleteForward();
    // Destroys the previous step and every earlier step and state.
    void deleteBackward();

    // Makes this state, the second of its history, the first: the records of
    // the first state's file that this state still needs are appended to this
    // state's file, and the edits later replayed over them are carried over.
    // False, with nothing changed, when a file cannot be read or written.
    bool absorbPrevious();

    UndoRedoStep* previousStep = nullptr;
    UndoRedoStep* nextStep = nullptr;
    std::vector<std::uint32_t> created;
    std::vector<std::uint32_t> modified;
    std::vector<std::uint32_t> destroyed;
    std::string filePath;
    std::map<std::uint32_t, std::int64_t> offsets;
    // Edits to replay, in order, over records read from this file that were
    // copied from a dropped older state.
    std::vector<PropertyReplay> carriedReplays;
};

// The entity-level operations that undo and redo are built from.
// Sends each existing entity a destroy request that does not delete it.
void resetPass(const std::vector<std::uint32_t>& ids);
// Destroys each existing entity, in two sweeps (request, then deletion).
void destroyPass(const std::vector<std::uint32_t>& ids);
// Restores the entities as they were in the step's before-state, from the
// nearest state files that hold them, and appends the edits to replay over
// them, oldest first.
void restoreFromHistory(UndoRedoStep& step, Serializer& serializer, const std::vector<std::uint32_t>& ids,
                        bool inPlace, std::vector<PropertyReplay>& replays);

// The next state file's path: the session's temporary folder, "/undo/" and a
// number counted from 1 per process.
std::string nextStateFilePath();

} // namespace Ormel::Core
