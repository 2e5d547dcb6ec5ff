// Files written before metadata components kept metadata as custom
// properties of the occurrences; loading them moves the values into a
// Metadata component per occurrence.

#include "Core/Entities/CloneMap.h"
#include "Scene/Components/Component.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Traversal/OccurrenceTraverser.h"
#include "Scene/Tree/Occurrence.h"

#include <unordered_set>
#include <vector>

namespace Ormel::Scene {

namespace {

// Visits every occurrence once, prototypes before their instances, and lists
// those that carry custom properties. The changes are made after the walk
// under the write lock: upgrading inside the walk deadlocks when two threads
// do it.
class CreateMetaDataTraverser : public OccurrenceTraverser {
public:
    bool onEnterOccurrence(Occurrence* occurrence) override {
        if (!visited_.insert(occurrence).second)
            return false;
        if (occurrence->getUserPropertyCount() > 0)
            carriers.push_back(occurrence);
        return true;
    }
    bool visitsPrototypeBefore(Occurrence* occurrence) override {
        return visited_.count(occurrence->getPrototype()) == 0;
    }

    std::vector<Occurrence*> carriers;

private:
    std::unordered_set<Occurrence*> visited_;
};

// The occurrence's own Metadata component: its own, a copy of the one its
// prototype serves it, or a new one.
Metadata* ownMetadata(Occurrence* occurrence) {
    Occurrence* holder = nullptr;
    auto* found = dynamic_cast<Metadata*>(occurrence->getComponent(TypeCode::Metadata, true, &holder));
    if (found != nullptr && holder == occurrence)
        return found;
    if (found != nullptr) {
        Core::CloneMap cloneMap;
        auto* copy = static_cast<Metadata*>(found->clone(cloneMap));
        copy->setOccurrence(occurrence);
        return copy;
    }
    return static_cast<Metadata*>(occurrence->addComponent(TypeCode::Metadata));
}

} // namespace

void OrmelScene::createMetaDataComponents() {
    if (root_ == nullptr)
        return;
    CreateMetaDataTraverser traverser;
    traverser.traverse(root_);
    SceneWriteLock lock;
    for (Occurrence* occurrence : traverser.carriers) {
        std::vector<Core::PropertyHandle> handles;
        occurrence->Core::UserPropertiesOwner::listProperties(handles);
        if (handles.empty())
            continue;
        Metadata* metadata = ownMetadata(occurrence);
        for (const Core::PropertyHandle& handle : handles) {
            const std::string name = handle.getName();
            const std::string value = handle.getValueAsString();
            Core::PropertyHandle target = metadata->findUserProperty(name);
            if (!target.isBound())
                target = metadata->addUserProperty(name, handle.getTypeCode());
            target.setValueAsString(value, true, true);
            occurrence->removeUserProperty(name);
        }
    }
}

} // namespace Ormel::Scene
