#include "Scene/Tree/Occurrence.h"

#include "Core/Exception.h"
#include "Core/OrmelCore.h"
#include "Scene/Components/Component.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Tree/OccurrenceLocalizable.h"
#include "Scene/Tree/PendingLinks.h"

#include <utility>

namespace Ormel::Scene {

namespace {

bool sessionIsClearing() {
    Core::OrmelCore* core = Core::OrmelCore::existingInstance();
    return core != nullptr && core->isResetting();
}

} // namespace

Occurrence::Occurrence(Unregistered unregistered) : Geom::GeomEntity(unregistered) {}

Occurrence::Occurrence(const std::string& name, Occurrence* prototype) : Occurrence(prototype) {
    name_.value = name;
    name_.set = true;
}

Occurrence::Occurrence(Occurrence* prototype) {
    if (prototype != nullptr) {
        prototype_ = prototype;
        prototype->pushInstance(this);
        prototype->markModified();
    }
}

Occurrence::~Occurrence() {
    if (pending_)
        PendingLinks::forget(this);
    Core::clearLinkedList(instances_);
    if (OccurrenceLocalizable* composite = composite_.exchange(nullptr)) {
        detach(composite, false);
        delete composite;
    }
}

// ------------------------------------------------ tree

std::vector<Occurrence*> Occurrence::getChildren() const {
    std::vector<Occurrence*> children;
    children.reserve(static_cast<std::size_t>(childCount_));
    for (Occurrence* child = firstChild_; child != nullptr; child = child->next_)
        children.push_back(child);
    return children;
}

Occurrence* Occurrence::getRoot() {
    Occurrence* node = this;
    while (node->parent_ != nullptr)
        node = node->parent_;
    return node;
}

void Occurrence::addChildUnsafe(Occurrence* child, Occurrence* before) {
    if (child == nullptr || (before != nullptr && (before->parent_ != this || before == child)))
        throw ExceptionCore("LinkedTreeNode::addChildUnsafe : Inconsistent child or parent", "", "", 0);
    // Only a child with children of its own can have this occurrence below it.
    bool cycle = child == this;
    if (!cycle && child->firstChild_ != nullptr)
        for (const Occurrence* node = parent_; node != nullptr && !cycle; node = node->parent_)
            cycle = node == child;
    if (cycle)
        throw ExceptionCore("Cannot add occurrence %u under its own descendant %u", "", "", 0, child->getId(), getId());
    if (child->parent_ != nullptr)
        child->parent_->removeChild(child);
    sendTreeChange(BeforeChildAdded, child);
    linkChild(child, before);
    sendTreeChange(AfterChildAdded, child);
    markModified();
    child->markModified();
}

void Occurrence::removeChild(Occurrence* child) {
    if (child == nullptr || child->parent_ != this)
        throw ExceptionCore("LinkedTreeNode::removeChild : Inconsistent parent", "", "", 0);
    sendTreeChange(BeforeChildRemoved, child);
    unlinkChild(child);
    sendTreeChange(AfterChildRemoved, child);
    markModified();
    child->markModified();
}

void Occurrence::setParent(Occurrence* parent, Occurrence* before) {
    if (parent != nullptr)
        parent->addChildUnsafe(this, before);
    else if (parent_ != nullptr)
        parent_->removeChild(this);
}

void Occurrence::linkChild(Occurrence* child, Occurrence* before) {
    SceneWriteLock lock;
    child->parent_ = this;
    if (before != nullptr) {
        child->previous_ = before->previous_;
        child->next_ = before;
        if (before->previous_ != nullptr)
            before->previous_->next_ = child;
        else
            firstChild_ = child;
        before->previous_ = child;
    } else {
        child->previous_ = lastChild_;
        child->next_ = nullptr;
        if (lastChild_ != nullptr)
            lastChild_->next_ = child;
        else
            firstChild_ = child;
        lastChild_ = child;
    }
    ++childCount_;
}

void Occurrence::unlinkChild(Occurrence* child) {
    SceneWriteLock lock;
    if (child->previous_ != nullptr)
        child->previous_->next_ = child->next_;
    else
        firstChild_ = child->next_;
    if (child->next_ != nullptr)
        child->next_->previous_ = child->previous_;
    else
        lastChild_ = child->previous_;
    child->previous_ = nullptr;
    child->next_ = nullptr;
    child->parent_ = nullptr;
    --childCount_;
}

// ------------------------------------------------ messages

void Occurrence::broadcast(Message* message) {
    message->incRef();
    struct Release {
        Message* message;
        ~Release() { message->decRef(); }
    } release{message};
    // Depth first, newest instance first at every level, without recursion.
    std::vector<Occurrence*> pending{this};
    while (!pending.empty()) {
        Occurrence* occurrence = pending.back();
        pending.pop_back();
        occurrence->sendMessage(message);
        std::vector<Occurrence*> instances = occurrence->getInstances();
        for (auto it = instances.rbegin(); it != instances.rend(); ++it)
            pending.push_back(*it);
    }
}

void Occurrence::sendTreeChange(std::int32_t type, Occurrence* child) {
    broadcast(new TreeChangeMessage(this, type, child));
}

// ------------------------------------------------ instances

std::vector<Occurrence*> Occurrence::getInstances() const {
    std::vector<Occurrence*> instances;
    for (const Core::LinkedList<Occurrence*>* node = instances_; node != nullptr; node = node->next)
        instances.push_back(node->value);
    return instances;
}

void Occurrence::pushInstance(Occurrence* instance) {
    auto* node = new Core::LinkedList<Occurrence*>(instance);
    node->next = instances_;
    instances_ = node;
}

void Occurrence::removeInstance(Occurrence* instance) {
    for (Core::LinkedList<Occurrence*>** link = &instances_; *link != nullptr; link = &(*link)->next) {
        if ((*link)->value == instance) {
            Core::LinkedList<Occurrence*>* node = *link;
            *link = node->next;
            delete node;
            break;
        }
    }
    // A prototype outside the scene trees lives only for its instances.
    if (instances_ == nullptr && parent_ == nullptr && !sessionIsClearing()) {
        OrmelScene* scene = OrmelScene::existingInstance();
        if (getId() != 0 && (scene == nullptr || !scene->isSceneRoot(this, true)))
            destroyIfRequested(deletion);
    }
}

// ------------------------------------------------ geometry

Geom::Matrix4 Occurrence::getGlobalMatrix(const Occurrence* stop) const {
    if (stop == this)
        return getTransform();
    std::vector<const Occurrence*> chain;
    for (const Occurrence* node = this; node != nullptr; node = node->parent_) {
        chain.push_back(node);
        if (node == stop)
            break;
    }
    Geom::Matrix4 matrix;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Geom::Matrix4& local = (*it)->getTransform();
        if (!local.isIdentity())
            matrix = matrix * local;
    }
    return matrix;
}

namespace {

// The boxes of the components the occurrence holds, own or inherited.
Geom::AABB componentsBox(const Occurrence* occurrence) {
    Geom::AABB box;
    if (!occurrence->hasAnyComponent(true))
        return box;
    for (Component* component : occurrence->listComponents(true))
        if (Geom::Localizable* localizable = component->getComponentLocalizable())
            box.add(localizable->getAABB());
    return box;
}

} // namespace

Geom::AABB Occurrence::computeAABB() const {
    // Children first, without recursion: a chain may be millions deep.
    struct Frame {
        const Occurrence* node;
        const Occurrence* nextChild;
        Geom::AABB box;
    };
    std::vector<Frame> stack;
    stack.push_back({this, firstChild_, componentsBox(this)});
    Geom::AABB result;
    while (!stack.empty()) {
        if (const Occurrence* child = stack.back().nextChild) {
            stack.back().nextChild = child->next_;
            stack.push_back({child, child->firstChild_, componentsBox(child)});
            continue;
        }
        const Frame done = stack.back();
        stack.pop_back();
        if (stack.empty()) {
            result = done.box;
            break;
        }
        const Geom::Matrix4& transform = done.node->getTransform();
        stack.back().box.add(!done.box.isValid() || transform.isIdentity() ? done.box : done.box.transformed(transform));
    }
    return result;
}

Geom::Localizable* Occurrence::getLocalizable() {
    if (OccurrenceLocalizable* composite = composite_.load())
        return composite;
    auto* made = new OccurrenceLocalizable(*this);
    OccurrenceLocalizable* expected = nullptr;
    if (!composite_.compare_exchange_strong(expected, made)) {
        delete made;
        return expected;
    }
    attach(made);
    return made;
}

Geom::Localizable* Occurrence::getExistingLocalizable() const {
    return composite_.load();
}

Geom::AABB Occurrence::getWorldAABB() const {
    Geom::AABB box = const_cast<Occurrence*>(this)->getAABB();
    if (parent_ == nullptr || !box.isValid())
        return box;
    return box.transformed(parent_->getGlobalMatrix());
}

std::string Occurrence::getDisplayName() const {
    const std::string& name = getName();
    if (!name.empty())
        return name;
    return getTypeName() + " " + std::to_string(getId());
}

// ------------------------------------------------ destruction

void Occurrence::addDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<Occurrence, Core::Entity>::addListener(listener);
}

void Occurrence::removeDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<Occurrence, Core::Entity>::removeListener(listener);
}

void Occurrence::destroyIfRequested(const DestroyRequest& request) {
    // Children are destroyed after their parent's own step, from a work
    // list, so that a chain of any depth is destroyed without recursion.
    std::vector<Occurrence*> pending{this};
    while (!pending.empty()) {
        Occurrence* occurrence = pending.back();
        pending.pop_back();
        std::vector<Occurrence*> children;
        occurrence->destroyStep(request);
        if (request.detach) {
            // The children to destroy leave silently: their parent is gone.
            for (Occurrence* child = occurrence->firstChild_; child != nullptr;) {
                Occurrence* next = child->next_;
                children.push_back(child);
                child = next;
            }
            if (!children.empty()) {
                SceneWriteLock lock;
                for (Occurrence* child : children) {
                    child->parent_ = nullptr;
                    child->previous_ = nullptr;
                    child->next_ = nullptr;
                }
                occurrence->firstChild_ = nullptr;
                occurrence->lastChild_ = nullptr;
                occurrence->childCount_ = 0;
            }
        }
        occurrence->GeomEntity::destroyIfRequested(request);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(*it);
    }
}

void Occurrence::destroyStep(const DestroyRequest& request) {
    Core::DestroyedDispatcher<Occurrence, Core::Entity>::notifyDestroyed(this);
    UserPropertiesOwner::clear();
    if (OrmelScene* scene = OrmelScene::existingInstance())
        scene->occurrenceDestroyed(this);
    if (request.detach) {
        Core::LinkedList<Occurrence*>* instances = instances_;
        instances_ = nullptr;
        while (instances != nullptr) {
            Core::LinkedList<Occurrence*>* node = instances;
            instances = node->next;
            Occurrence* instance = node->value;
            delete node;
            instance->prototype_ = nullptr;
            instance->destroyIfRequested(deletion);
        }
        if (prototype_ != nullptr) {
            Occurrence* prototype = prototype_;
            prototype_ = nullptr;
            prototype->removeInstance(this);
        }
        {
            SceneWriteLock lock;
            while (firstComponent_ != nullptr)
                firstComponent_->destroyIfRequested(deletion);
        }
        broadcast(new DestroyedMessage(this));
        // Children with instances survive as parentless prototypes.
        for (Occurrence* child = firstChild_; child != nullptr;) {
            Occurrence* next = child->next_;
            if (child->instances_ != nullptr)
                removeChild(child);
            child = next;
        }
        if (parent_ != nullptr)
            parent_->removeChild(this);
    } else {
        firstChild_ = nullptr;
        lastChild_ = nullptr;
        childCount_ = 0;
        if (!request.explicitDeletion) {
            parent_ = nullptr;
            previous_ = nullptr;
            next_ = nullptr;
        }
        firstComponent_ = nullptr;
        Core::clearLinkedList(instances_);
    }
    if (request.deleteObject) {
        if (!request.detach && !sessionIsClearing())
            broadcast(new UnnewedMessage(this));
        detachAll();
    }
}

} // namespace Ormel::Scene
