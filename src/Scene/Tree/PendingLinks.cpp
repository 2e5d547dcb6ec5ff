#include "Scene/Tree/PendingLinks.h"

#include "Core/Logging/Log.h"
#include "Core/OrmelCore.h"
#include "Core/Persistence/Serializer.h"
#include "Core/Threads/Mutex.h"
#include "Scene/Components/Component.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <set>
#include <stdexcept>
#include <vector>

namespace Ormel::Scene {

namespace {

// In id order: the first fault reported does not depend on addresses.
using OccurrenceSet = std::set<Occurrence*, Core::EntityIdLess>;
using PartSet = std::set<Part*, Core::EntityIdLess>;

struct Batch {
    Core::Mutex mutex;
    OccurrenceSet occurrences;
    PartSet parts;
    bool finisherPending = false;
    std::string failure;
};

Batch& batch() {
    static Batch* instance = new Batch();
    return *instance;
}

// A structure fault, described with the ids involved.
struct Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const char* format, ...) {
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    throw Fault(text);
}

unsigned idOf(const Core::Entity* entity) {
    return entity != nullptr ? entity->getId() : 0u;
}

}  // namespace

// Friend of Occurrence, Component and Part: reads and makes their links.
class StructureCheck {
public:
    StructureCheck(OccurrenceSet occurrences, PartSet parts)
        : occurrences_(std::move(occurrences)), parts_(std::move(parts)) {}

    void check() {
        checkChildLists();
        checkParentCycles();
        checkPrototypes();
        checkComponents();
        checkParts();
    }

    void link() {
        SceneWriteLock lock;
        const bool loading = Core::OrmelCore::instance()->isLoading();
        for (Occurrence* occurrence : occurrences_) {
            // A live occurrence read again (undo) gets the lists of its record.
            for (Occurrence* child = occurrence->firstChild_; child != nullptr;) {
                Occurrence* next = child->next_;
                child->parent_ = nullptr;
                child->previous_ = nullptr;
                child->next_ = nullptr;
                child = next;
            }
            occurrence->firstChild_ = nullptr;
            occurrence->lastChild_ = nullptr;
            occurrence->childCount_ = 0;
            for (Component* component = occurrence->firstComponent_; component != nullptr;) {
                Component* next = component->next_;
                component->previous_ = nullptr;
                component->next_ = nullptr;
                component = next;
            }
            occurrence->firstComponent_ = nullptr;
        }
        for (Occurrence* occurrence : occurrences_) {
            PendingLinks& links = *occurrence->pending_;
            for (Occurrence* child : links.children) {
                if (child == nullptr)
                    continue;
                child->parent_ = occurrence;
                child->previous_ = occurrence->lastChild_;
                child->next_ = nullptr;
                if (occurrence->lastChild_ != nullptr)
                    occurrence->lastChild_->next_ = child;
                else
                    occurrence->firstChild_ = child;
                occurrence->lastChild_ = child;
                ++occurrence->childCount_;
            }
            for (Component* component : links.components) {
                if (component == nullptr)
                    continue;
                component->previous_ = nullptr;
                component->next_ = occurrence->firstComponent_;
                if (occurrence->firstComponent_ != nullptr)
                    occurrence->firstComponent_->previous_ = component;
                occurrence->firstComponent_ = component;
            }
        }
        for (Occurrence* occurrence : occurrences_) {
            occurrence->pending_.reset();
            if (!loading)
                occurrence->broadcast(new Occurrence::TreeChangeMessage(occurrence, Occurrence::LinksRebuilt, occurrence));
            occurrence->dropCachedAABB();
        }
    }

    void drop() {
        for (Occurrence* occurrence : occurrences_)
            occurrence->pending_.reset();
    }

private:
    // Every occurrence of the batch, and only those, waits for its links.
    static bool inBatch(const Occurrence* occurrence) { return occurrence->pending_ != nullptr; }

    void checkChildLists() {
        for (Occurrence* occurrence : occurrences_) {
            const PendingLinks& links = *occurrence->pending_;
            if (links.parentId != 0 && links.parent == nullptr)
                fail("occurrence %u names parent %u, which was not read", idOf(occurrence), links.parentId);
            for (Occurrence* child : links.children) {
                if (child == nullptr)
                    continue;
                if (child == occurrence)
                    fail("occurrence %u is its own child", idOf(occurrence));
                Occurrence*& listedBy = listedBy_(child);
                if (listedBy != nullptr)
                    fail("occurrence %u is listed as a child of %u and of %u", idOf(child), idOf(listedBy),
                         idOf(occurrence));
                listedBy = occurrence;
            }
        }
        // In id order of the parents, so that the fault named is the same
        // on every run.
        for (Occurrence* parent : occurrences_)
            for (Occurrence* child : parent->pending_->children) {
                if (child == nullptr || listedBy_(child) != parent)
                    continue;
                Occurrence* named = inBatch(child) ? child->pending_->parent : child->parent_;
                if (named != parent)
                    fail("occurrence %u lists child %u, whose parent is %u", idOf(parent), idOf(child), idOf(named));
            }
        for (Occurrence* occurrence : occurrences_) {
            Occurrence* parent = occurrence->pending_->parent;
            // A record read back into a live occurrence (undo) keeps the
            // parent that already lists it.
            const bool alreadyListed = parent != nullptr && !inBatch(parent) && occurrence->parent_ == parent;
            if (parent != nullptr && occurrence->pending_->listedBy == nullptr && !alreadyListed)
                fail("occurrence %u names parent %u, which does not list it", idOf(occurrence), idOf(parent));
        }
    }

    // Every parent link is now matched by exactly one child list, so a cycle
    // can only be a loop of parents.
    void checkParentCycles() {
        for (Occurrence* start : occurrences_) {
            std::vector<Occurrence*> path;
            for (Occurrence* node = start; node != nullptr && inBatch(node);) {
                std::uint8_t& mark = node->pending_->parentMark;
                if (mark == 2)
                    break;
                if (mark == 1)
                    fail("occurrence %u is its own ancestor", idOf(node));
                mark = 1;
                path.push_back(node);
                node = node->pending_->parent;
            }
            for (Occurrence* node : path)
                node->pending_->parentMark = 2;
        }
    }

    void checkPrototypes() {
        std::unordered_map<Occurrence*, std::uint8_t> outside;
        auto markOf = [&](Occurrence* node) -> std::uint8_t& {
            return inBatch(node) ? node->pending_->prototypeMark : outside[node];
        };
        for (Occurrence* start : occurrences_) {
            std::vector<Occurrence*> path;
            for (Occurrence* node = start; node != nullptr;) {
                std::uint8_t& mark = markOf(node);
                if (mark == 2)
                    break;
                if (mark == 1)
                    fail("the prototype chain of occurrence %u loops", idOf(node));
                mark = 1;
                path.push_back(node);
                node = node->prototype_;
            }
            for (Occurrence* node : path)
                markOf(node) = 2;
        }
        for (Occurrence* occurrence : occurrences_)
            if (Occurrence* prototype = occurrence->prototype_) {
                if (inBatch(prototype))
                    ++prototype->pending_->namedBy;
                else if (!lists(prototype, occurrence))
                    fail("occurrence %u names prototype %u, which does not list it", idOf(occurrence),
                         idOf(prototype));
            }
        for (Occurrence* occurrence : occurrences_) {
            if (occurrence->instances_ == nullptr && occurrence->pending_->namedBy == 0)
                continue;
            dropEmptyInstanceNodes(occurrence);
            OccurrenceSet seen;
            for (Occurrence* instance : occurrence->getInstances()) {
                if (instance->prototype_ != occurrence)
                    fail("occurrence %u lists instance %u, whose prototype is %u", idOf(occurrence), idOf(instance),
                         idOf(instance->prototype_));
                if (!seen.insert(instance).second)
                    fail("occurrence %u lists instance %u twice", idOf(occurrence), idOf(instance));
            }
            const std::size_t named = occurrence->pending_->namedBy;
            if (seen.size() != named)
                fail("occurrence %u lists %u instances but %u occurrences name it as prototype", idOf(occurrence),
                     static_cast<unsigned>(seen.size()), static_cast<unsigned>(named));
        }
    }

    static bool lists(const Occurrence* prototype, const Occurrence* instance) {
        for (const Occurrence* listed : prototype->getInstances())
            if (listed == instance)
                return true;
        return false;
    }

    // References to instances that were never read stay none: the nodes go.
    static void dropEmptyInstanceNodes(Occurrence* occurrence) {
        for (Core::LinkedList<Occurrence*>** link = &occurrence->instances_; *link != nullptr;) {
            if ((*link)->value == nullptr) {
                Core::LinkedList<Occurrence*>* node = *link;
                *link = node->next;
                delete node;
            } else {
                link = &(*link)->next;
            }
        }
    }

    void checkComponents() {
        std::set<Component*> listed;
        for (Occurrence* occurrence : occurrences_)
            for (Component* component : occurrence->pending_->components) {
                if (component == nullptr)
                    continue;
                if (!listed.insert(component).second)
                    fail("component %u is listed twice", idOf(component));
                if (component->owner_ != occurrence)
                    fail("component %u listed by occurrence %u belongs to %u", idOf(component), idOf(occurrence),
                         idOf(component->owner_));
            }
    }

    void checkParts() {
        std::map<Shape*, Part*> heldBy;
        for (Part* part : parts_) {
            std::set<Shape*> own;
            for (Shape* shape : {static_cast<Shape*>(part->getTessellatedShape()),
                                 static_cast<Shape*>(part->getBRepShapeInitial()),
                                 static_cast<Shape*>(part->getBRepShapeModified())}) {
                if (shape == nullptr || !own.insert(shape).second)
                    continue;
                ShapeReferencer* referencer = shape->getReferencer();
                Core::Entity* owner = referencer != nullptr ? referencer->getReferencerEntity() : nullptr;
                if (owner != part)
                    fail("shape %u of part %u belongs to %u", idOf(shape), idOf(part), idOf(owner));
                const auto [at, added] = heldBy.emplace(shape, part);
                if (!added)
                    fail("shape %u is held by parts %u and %u", idOf(shape), idOf(at->second), idOf(part));
            }
        }
    }

    OccurrenceSet occurrences_;
    PartSet parts_;
    // Which batch entry lists a child; outside the batch, a side table.
    Occurrence*& listedBy_(Occurrence* child) {
        return inBatch(child) ? child->pending_->listedBy : outsideListedBy_[child];
    }
    std::unordered_map<Occurrence*, Occurrence*> outsideListedBy_;
};

namespace {

// Runs once every entity of the stream is read and the other after-load
// work (shape owners, among others) is done.
class Finisher : public Core::AfterDeserializationCallback {
public:
    Finisher() : Core::AfterDeserializationCallback(1) {}
    ~Finisher() override {
        if (!ran_) {
            Core::ThreadLock lock(batch().mutex);
            batch().finisherPending = false;
        }
    }

    void run() override {
        ran_ = true;
        OccurrenceSet occurrences;
        PartSet parts;
        {
            Core::ThreadLock lock(batch().mutex);
            occurrences.swap(batch().occurrences);
            parts.swap(batch().parts);
            batch().finisherPending = false;
        }
        StructureCheck check(std::move(occurrences), std::move(parts));
        try {
            check.check();
        } catch (const Fault& fault) {
            check.drop();
            Core::printWarning("Invalid scene structure: %s\n", fault.what());
            Core::ThreadLock lock(batch().mutex);
            batch().failure = fault.what();
            return;
        }
        check.link();
    }

private:
    bool ran_ = false;
};

void registerFinisher(Core::Serializer& serializer) {
    if (batch().finisherPending)
        return;
    batch().finisherPending = true;
    serializer.addAfterDeserializationCallback(new Finisher());
}

} // namespace

void PendingLinks::enlist(Occurrence* occurrence, Core::Serializer& serializer) {
    Core::ThreadLock lock(batch().mutex);
    batch().occurrences.insert(occurrence);
    registerFinisher(serializer);
}

void PendingLinks::enlist(Part* part, Core::Serializer& serializer) {
    Core::ThreadLock lock(batch().mutex);
    batch().parts.insert(part);
    registerFinisher(serializer);
}

void PendingLinks::forget(Occurrence* occurrence) {
    Core::ThreadLock lock(batch().mutex);
    batch().occurrences.erase(occurrence);
}

void PendingLinks::forget(Part* part) {
    Core::ThreadLock lock(batch().mutex);
    batch().parts.erase(part);
}

std::string PendingLinks::takeFailure() {
    Core::ThreadLock lock(batch().mutex);
    std::string failure;
    failure.swap(batch().failure);
    return failure;
}

} // namespace Ormel::Scene
