// Making instances, carrying a prototype's new children to its instances and
// making occurrences independent of their prototypes again. Every walk keeps
// its own work list: trees and instance hierarchies may be arbitrarily deep.

#include "Core/Entities/CloneMap.h"
#include "Scene/Components/Component.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Tree/Occurrence.h"

#include <map>
#include <set>
#include <utility>

namespace Ormel::Scene {

namespace {

// A root that the scene keeps alive: prototypes below it never die with
// their last instance.
bool isSceneTreeRoot(const Occurrence* root) {
    OrmelScene* scene = OrmelScene::existingInstance();
    return scene != nullptr && scene->isSceneRoot(root, true);
}

const Occurrence* treeRootOf(const Occurrence* occurrence) {
    while (occurrence->getParent() != nullptr)
        occurrence = occurrence->getParent();
    return occurrence;
}

// Adds the custom properties of `source` that `target` lacks, by value text.
void copyMissingUserProperties(Occurrence* source, Occurrence* target) {
    std::vector<Core::PropertyHandle> handles;
    source->Core::UserPropertiesOwner::listProperties(handles);
    for (const Core::PropertyHandle& handle : handles) {
        if (target->findUserProperty(handle.getName()).isBound())
            continue;
        target->addUserProperty(handle.getName(), handle.getTypeCode())
            .setValueAsString(handle.getValueAsString(), true, true);
    }
}

// Whether the components of `holder` serve `occurrence` alone, outside
// every scene tree, so that they may move rather than be copied.
bool isPrivateChain(Occurrence* holder, const Occurrence* occurrence) {
    std::set<const Occurrence*> roots;
    for (Occurrence* node = holder;;) {
        const Occurrence* root = treeRootOf(node);
        if (!roots.insert(root).second)
            return false;
        if (node == occurrence)
            return true;
        std::vector<Occurrence*> instances = node->getInstances();
        if (instances.size() > 1 || isSceneTreeRoot(root))
            return false;
        if (instances.empty())
            return true;
        node = instances.front();
    }
}

} // namespace

Occurrence* Occurrence::createInstance(Occurrence* prototype, const std::string& name) {
    auto* top = name.empty() ? new Occurrence(prototype) : new Occurrence(name, prototype);
    std::vector<std::pair<Occurrence*, Occurrence*>> pending{{prototype, top}};
    while (!pending.empty()) {
        auto [source, instance] = pending.back();
        pending.pop_back();
        for (Occurrence* child = source->firstChild_; child != nullptr; child = child->next_) {
            auto* copy = new Occurrence(child);
            instance->addChildUnsafe(copy);
            pending.push_back({child, copy});
        }
    }
    copyMissingUserProperties(prototype, top);
    return top;
}

void Occurrence::propagateChildToInstances(Occurrence* child) {
    std::vector<std::pair<Occurrence*, Occurrence*>> pending{{this, child}};
    while (!pending.empty()) {
        auto [parent, added] = pending.back();
        pending.pop_back();
        std::vector<Occurrence*> instances = parent->getInstances();
        for (auto it = instances.rbegin(); it != instances.rend(); ++it) {
            Occurrence* copy = createInstance(added, "");
            (*it)->addChildUnsafe(copy);
            pending.push_back({*it, copy});
        }
    }
}

void Occurrence::updateInstanceChildren() {
    // The prototype first, then the children, then this occurrence's own
    // missing children.
    enum class Step { Start, Children, Own };
    std::vector<std::pair<Occurrence*, Step>> pending{{this, Step::Start}};
    while (!pending.empty()) {
        auto [occurrence, step] = pending.back();
        pending.pop_back();
        Occurrence* prototype = occurrence->prototype_;
        if (prototype == nullptr)
            continue;
        if (step == Step::Start) {
            pending.push_back({occurrence, Step::Children});
            pending.push_back({prototype, Step::Start});
        } else if (step == Step::Children) {
            pending.push_back({occurrence, Step::Own});
            for (Occurrence* child = occurrence->lastChild_; child != nullptr; child = child->previous_)
                pending.push_back({child, Step::Start});
        } else {
            std::map<const Occurrence*, int> counts;
            for (Occurrence* child = occurrence->firstChild_; child != nullptr; child = child->next_)
                if (child->prototype_ != nullptr)
                    ++counts[child->prototype_];
            for (Occurrence* child : prototype->getChildren()) {
                int& count = counts[child];
                if (count > 0)
                    --count;
                else
                    occurrence->addChildUnsafe(createInstance(child, ""));
            }
        }
    }
}

void Occurrence::detachFromPrototype(bool moveComponents) {
    if (prototype_ == nullptr)
        return;
    // The nearest value set on the chain, taken over through the setter.
    auto takeOver = [this](auto field, auto setter) {
        if ((this->*field).set)
            return;
        for (const Occurrence* node = prototype_; node != nullptr; node = node->prototype_)
            if ((node->*field).set) {
                auto value = (node->*field).value;
                (this->*setter)(value);
                return;
            }
    };
    takeOver(&Occurrence::transform_, &Occurrence::setTransform);
    takeOver(&Occurrence::material_, &Occurrence::setMaterial);
    takeOver(&Occurrence::name_, &Occurrence::setName);
    takeOver(&Occurrence::visible_, &Occurrence::setVisible);
    for (Occurrence* node = prototype_; node != nullptr; node = node->prototype_)
        copyMissingUserProperties(node, this);
    for (const auto& [code, component] : getComponentsByType(true)) {
        Occurrence* holder = component->getOccurrence();
        if (holder == this)
            continue;
        if (moveComponents && isPrivateChain(holder, this)) {
            component->setOccurrence(this);
        } else {
            Core::CloneMap map;
            auto* copy = static_cast<Component*>(Core::CloneMap::getOrClone(component, map));
            copy->setOccurrence(this);
        }
    }
    setPrototype(nullptr);
}

void Occurrence::detachBranchFromPrototypes(bool moveComponents) {
    for (Occurrence* node = this; node != nullptr; node = node->parent_) {
        std::vector<Occurrence*> instances = node->getInstances();
        node->detachFromPrototype(moveComponents);
        for (Occurrence* instance : instances)
            instance->detachFromPrototype(false);
    }
}

void Occurrence::makeSubTreeUnique(bool moveComponents) {
    SceneWriteLock lock;
    // A parentless start outside the scene trees dies when its last instance
    // leaves it: its instances are detached after its whole sub-tree.
    const bool startMayDie = parent_ == nullptr && !isSceneTreeRoot(this);
    std::vector<Occurrence*> pending{this};
    while (!pending.empty()) {
        Occurrence* occurrence = pending.back();
        pending.pop_back();
        occurrence->detachFromPrototype(moveComponents);
        if (occurrence != this || !startMayDie)
            for (Occurrence* instance : occurrence->getInstances())
                instance->detachFromPrototype(false);
        for (Occurrence* child = occurrence->lastChild_; child != nullptr; child = child->previous_)
            pending.push_back(child);
    }
    if (startMayDie)
        for (Occurrence* instance : getInstances())
            instance->detachFromPrototype(false); // may destroy this occurrence: the last step
}

void Occurrence::removeUselessInstances() {
    std::vector<Occurrence*> pending{this};
    while (!pending.empty()) {
        Occurrence* occurrence = pending.back();
        pending.pop_back();
        if (Occurrence* prototype = occurrence->prototype_) {
            const std::vector<Occurrence*> instances = prototype->getInstances();
            if (instances.empty() || (instances.size() == 1 && !isSceneTreeRoot(treeRootOf(prototype))))
                occurrence->detachFromPrototype(true);
        }
        for (Occurrence* child = occurrence->lastChild_; child != nullptr; child = child->previous_)
            pending.push_back(child);
    }
}

Occurrence* Occurrence::getFinalPrototype() const {
    const Occurrence* node = this;
    while (node->prototype_ != nullptr)
        node = node->prototype_;
    return const_cast<Occurrence*>(node);
}

bool Occurrence::isPrototypeOf(const Occurrence* other, bool follow) const {
    if (other == nullptr)
        return false;
    for (const Occurrence* node = other->prototype_; node != nullptr; node = follow ? node->prototype_ : nullptr)
        if (node == this)
            return true;
    return false;
}

Occurrence* Occurrence::findChildInstanceOf(const Occurrence* prototype) const {
    for (Occurrence* child = firstChild_; child != nullptr; child = child->next_)
        if (prototype != nullptr && prototype->isPrototypeOf(child, true))
            return child;
    return nullptr;
}

Occurrence* Occurrence::findInstantiatingChild(const Occurrence* prototype) const {
    for (Occurrence* child = firstChild_; child != nullptr; child = child->next_) {
        if (child == prototype)
            return child;
        for (Occurrence* node = child; node != nullptr; node = node->prototype_)
            if (node->prototype_ == prototype && prototype != nullptr)
                return node;
    }
    return nullptr;
}

std::vector<Occurrence*> Occurrence::collectInstances(Occurrence* treeRoot) {
    std::vector<Occurrence*> collected;
    std::vector<Occurrence*> pending{this};
    while (!pending.empty()) {
        Occurrence* occurrence = pending.back();
        pending.pop_back();
        if (treeRoot == nullptr || treeRootOf(occurrence) == treeRoot)
            collected.push_back(occurrence);
        std::vector<Occurrence*> instances = occurrence->getInstances();
        for (auto it = instances.rbegin(); it != instances.rend(); ++it)
            pending.push_back(*it);
    }
    return collected;
}

bool Occurrence::matchesPrototypeStructure(bool* visibilityDiffers, bool* transformSet, bool* materialDiffers) const {
    bool visibility = false;
    bool transform = false;
    bool material = false;
    struct Report {
        bool *visibilityOut, *transformOut, *materialOut;
        bool &visibility, &transform, &material;
        ~Report() {
            if (visibilityOut != nullptr)
                *visibilityOut = visibility;
            if (transformOut != nullptr)
                *transformOut = transform;
            if (materialOut != nullptr)
                *materialOut = material;
        }
    } report{visibilityDiffers, transformSet, materialDiffers, visibility, transform, material};
    if (prototype_ == nullptr)
        return false;
    std::vector<const Occurrence*> pending{this};
    while (!pending.empty()) {
        const Occurrence* occurrence = pending.back();
        pending.pop_back();
        std::map<const Occurrence*, int> counts;
        for (const Occurrence* child = occurrence->firstChild_; child != nullptr; child = child->next_) {
            if (child->prototype_ == nullptr)
                return false;
            ++counts[child->prototype_];
        }
        for (const Occurrence* child = occurrence->prototype_->firstChild_; child != nullptr; child = child->next_)
            if (--counts[child] < 0)
                return false;
        for (const auto& [prototype, count] : counts)
            if (count != 0)
                return false;
        for (const Occurrence* child = occurrence->firstChild_; child != nullptr; child = child->next_) {
            const Occurrence* prototype = child->prototype_;
            visibility = visibility || child->getVisible() != prototype->getVisible();
            transform = transform || child->transform_.set;
            material = material || child->getMaterial() != prototype->getMaterial();
            pending.push_back(child);
        }
    }
    return true;
}

void Occurrence::freezeInstanceTransforms() {
    const Geom::Matrix4 transform = getTransform();
    for (Occurrence* instance : getInstances())
        if (!instance->transform_.set)
            instance->setTransform(transform);
}

} // namespace Ormel::Scene
