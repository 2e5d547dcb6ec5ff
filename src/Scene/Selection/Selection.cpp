#include "Scene/Selection/Selection.h"

#include "Core/OrmelCore.h"
#include "Core/Undo/UndoRedoManager.h"
#include "Scene/Components/Component.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"

#include <algorithm>
#include <memory>

namespace Ormel::Scene {

// ------------------------------------------------ entries

Selectioned::Selectioned(const Selectioned& other)
    : occurrence(other.occurrence), subSelection(other.subSelection != nullptr ? other.subSelection->clone() : nullptr) {}

Selectioned::Selectioned(Selectioned&& other) noexcept
    : occurrence(other.occurrence), subSelection(other.subSelection) {
    other.subSelection = nullptr;
}

Selectioned& Selectioned::operator=(const Selectioned& other) {
    if (this != &other) {
        Component::Selection* copy = other.subSelection != nullptr ? other.subSelection->clone() : nullptr;
        delete subSelection;
        subSelection = copy;
        occurrence = other.occurrence;
        owner = nullptr;
    }
    return *this;
}

Selectioned& Selectioned::operator=(Selectioned&& other) noexcept {
    if (this != &other) {
        delete subSelection;
        subSelection = other.subSelection;
        other.subSelection = nullptr;
        occurrence = other.occurrence;
        owner = nullptr;
    }
    return *this;
}

Selectioned::~Selectioned() {
    delete subSelection;
}

namespace {

// Sub-selections compare by kind alone; none comes first.
int compareSubSelectionKinds(const Component::Selection* a, const Component::Selection* b) {
    if (a == nullptr || b == nullptr)
        return a == b ? 0 : (a == nullptr ? -1 : 1);
    const auto left = static_cast<std::uint32_t>(a->getTypeCode());
    const auto right = static_cast<std::uint32_t>(b->getTypeCode());
    return left < right ? -1 : (left > right ? 1 : 0);
}

} // namespace

bool Selectioned::operator==(const Selectioned& other) const {
    return occurrence == other.occurrence && compareSubSelectionKinds(subSelection, other.subSelection) == 0;
}

bool SelectionedLess::operator()(const Selectioned* a, const Selectioned* b) const {
    const std::uint32_t idA = a->occurrence != nullptr ? a->occurrence->getId() : 0;
    const std::uint32_t idB = b->occurrence != nullptr ? b->occurrence->getId() : 0;
    if (idA != idB)
        return idA < idB;
    if (a->occurrence == b->occurrence)
        return compareSubSelectionKinds(a->subSelection, b->subSelection) < 0;
    return std::less<const Occurrence*>()(a->occurrence, b->occurrence);
}

std::vector<Selectioned> makeEntries(const std::vector<Occurrence*>& occurrences) {
    std::vector<Selectioned> entries;
    entries.reserve(occurrences.size());
    for (Occurrence* occurrence : occurrences)
        entries.emplace_back(occurrence);
    return entries;
}

// ------------------------------------------------ selection

Selection::Selection() {
    Core::OrmelCore::instance()->getUndoRedoManager().attach(this);
}

Selection::~Selection() {
    if (Core::OrmelCore* core = Core::OrmelCore::existingInstance())
        core->getUndoRedoManager().detach(this, false);
    Occurrence* previous = nullptr;
    for (Selectioned* entry : entries_) {
        if (entry->occurrence != previous)
            entry->occurrence->detach(this, false);
        previous = entry->occurrence;
        delete entry;
    }
}

bool Selection::hasOtherEntry(EntrySet::iterator position) const {
    Occurrence* occurrence = (*position)->occurrence;
    if (position != entries_.begin() && (*std::prev(position))->occurrence == occurrence)
        return true;
    auto next = std::next(position);
    return next != entries_.end() && (*next)->occurrence == occurrence;
}

Selectioned Selection::addOne(const Selectioned& entry) {
    if (entry.occurrence == nullptr)
        return {};
    Core::ThreadLock lock(entriesMutex_);
    auto copy = std::make_unique<Selectioned>(entry);
    auto [position, inserted] = entries_.insert(copy.get());
    if (inserted) {
        copy.release();
        (*position)->owner = this;
        if (!hasOtherEntry(position))
            entry.occurrence->attach(this);
        return entry;
    }
    if (entry.subSelection == nullptr || (*position)->subSelection == nullptr)
        return {};
    Component::Selection* added = (*position)->subSelection->merge(*entry.subSelection);
    if (added == nullptr)
        return {};
    return Selectioned(entry.occurrence, added);
}

Selectioned Selection::removeOne(const Selectioned& entry) {
    if (entry.occurrence == nullptr)
        return {};
    Core::ThreadLock lock(entriesMutex_);
    auto position = entries_.find(const_cast<Selectioned*>(&entry));
    if (position == entries_.end())
        return {};
    Selectioned* stored = *position;
    if (stored->subSelection != nullptr) {
        if (entry.subSelection == nullptr)
            return {};
        Component::Selection* removed = stored->subSelection->subtract(*entry.subSelection);
        if (removed == nullptr)
            return {};
        if (stored->subSelection->isEmpty()) {
            if (!hasOtherEntry(position))
                stored->occurrence->detach(this, true);
            entries_.erase(position);
            delete stored;
        }
        return Selectioned(entry.occurrence, removed);
    }
    if (!hasOtherEntry(position))
        stored->occurrence->detach(this, true);
    entries_.erase(position);
    delete stored;
    return entry;
}

void Selection::sendChange(SelectionChange::Kind kind, std::vector<Selectioned> entries) {
    if (entries.empty())
        return;
    sendMessage(new SelectionChange(kind, std::move(entries)));
}

void Selection::add(const std::vector<Occurrence*>& occurrences) {
    add(makeEntries(occurrences));
}

void Selection::add(const std::vector<Selectioned>& entries) {
    std::vector<Selectioned> added;
    for (const Selectioned& entry : entries)
        if (Selectioned result = addOne(entry); !result.isEmpty())
            added.push_back(std::move(result));
    sendChange(SelectionChange::Added, std::move(added));
}

void Selection::add(const Selectioned& entry) {
    add(std::vector<Selectioned>{entry});
}

void Selection::remove(const std::vector<Selectioned>& entries) {
    std::vector<Selectioned> removed;
    for (const Selectioned& entry : entries)
        if (Selectioned result = removeOne(entry); !result.isEmpty())
            removed.push_back(std::move(result));
    sendChange(SelectionChange::Removed, std::move(removed));
}

void Selection::clear() {
    std::vector<Selectioned> former;
    getEntries(former);
    if (former.empty())
        return;
    {
        Core::ThreadLock lock(entriesMutex_);
        Occurrence* previous = nullptr;
        for (Selectioned* entry : entries_) {
            if (entry->occurrence != previous)
                entry->occurrence->detach(this, false);
            previous = entry->occurrence;
            delete entry;
        }
        entries_.clear();
    }
    sendChange(SelectionChange::Cleared, std::move(former));
}

void Selection::replace(const std::vector<Selectioned>& entries) {
    std::vector<Selectioned> snapshot;
    getEntries(snapshot);
    std::vector<Selectioned> toAdd = entries;
    std::vector<Selectioned> toRemove = snapshot;
    for (const Selectioned& current : snapshot)
        if (auto found = std::find(toAdd.begin(), toAdd.end(), current); found != toAdd.end())
            toAdd.erase(found);
    for (const Selectioned& wanted : entries)
        if (auto found = std::find(toRemove.begin(), toRemove.end(), wanted); found != toRemove.end())
            toRemove.erase(found);
    if (!toAdd.empty())
        add(toAdd);
    if (!toRemove.empty())
        remove(toRemove);
}

void Selection::getEntries(std::vector<Selectioned>& entries) const {
    Core::ThreadLock lock(entriesMutex_);
    for (const Selectioned* entry : entries_)
        entries.push_back(*entry);
}

void Selection::getSelectedOccurrences(std::set<Occurrence*>& occurrences) const {
    Core::ThreadLock lock(entriesMutex_);
    for (const Selectioned* entry : entries_)
        if (entry->subSelection == nullptr)
            occurrences.insert(entry->occurrence);
}

bool Selection::isSelected(const Occurrence* occurrence, bool checkAncestors) const {
    Core::ThreadLock lock(entriesMutex_);
    for (const Occurrence* node = occurrence; node != nullptr; node = node->getParent()) {
        Selectioned key(const_cast<Occurrence*>(node));
        if (entries_.count(&key) != 0)
            return true;
        if (!checkAncestors)
            break;
    }
    return false;
}

Selectioned Selection::findComponentSelection(Occurrence* occurrence, Shape* shape) const {
    if (occurrence == nullptr || shape == nullptr || shape->getReferencer() == nullptr)
        return {};
    auto* component = dynamic_cast<Component*>(shape->getReferencer()->getReferencerEntity());
    if (component == nullptr)
        return {};
    Selectioned key(occurrence, component->createSubElementSelection());
    Core::ThreadLock lock(entriesMutex_);
    auto found = entries_.find(&key);
    return found != entries_.end() ? Selectioned(**found) : Selectioned();
}

bool Selection::isEmpty() const {
    Core::ThreadLock lock(entriesMutex_);
    return entries_.empty();
}

void Selection::removeEntriesOf(Occurrence* occurrence, bool subElementsOnly) {
    std::vector<Selectioned> own;
    {
        Core::ThreadLock lock(entriesMutex_);
        for (const Selectioned* entry : entries_)
            if (entry->occurrence == occurrence && (!subElementsOnly || entry->subSelection != nullptr))
                own.push_back(*entry);
    }
    if (!own.empty())
        remove(own);
}

void Selection::handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage* message) {
    if (const auto* undo = dynamic_cast<const Core::UndoRedoManager::Message*>(message)) {
        if ((undo->kind == 1 || undo->kind == 5) && (undo->created != 0 || undo->destroyed != 0)) {
            OrmelScene* scene = OrmelScene::existingInstance();
            if (scene != nullptr && scene->hasSelection())
                scene->getSelection().clear();
            else
                clear();
        }
        return;
    }
    const auto* typed = dynamic_cast<const Occurrence::Message*>(message);
    auto* occurrence = dynamic_cast<Occurrence*>(emitter);
    if (typed == nullptr || occurrence == nullptr || isEmpty())
        return;
    switch (typed->getType()) {
    case Occurrence::Destroyed:
    case Occurrence::BeforeChildRemoved:
    case Occurrence::BeforeChildAdded:
        removeEntriesOf(occurrence, false);
        break;
    case Occurrence::ComponentChanged:
        removeEntriesOf(occurrence, true);
        break;
    default:
        break;
    }
}

} // namespace Ormel::Scene
