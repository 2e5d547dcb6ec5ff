// The entries that add, find, list, move and delete components by their
// scripting type.

#include "Core/Entities/Entity.h"
#include "Scene/Components/Component.h"
#include "Scene/Module/ExceptionProductStructure.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Module/TypeCodes.h"
#include "Scene/SceneI/EntryFrame.h"
#include "Scene/SceneI/Lookups.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Traversal/OccurrenceTraverser.h"
#include "Scene/Tree/Occurrence.h"

#include <set>
#include <vector>

namespace Ormel::SceneI {

namespace {

// The view module's components that scripts never see in a listing.
constexpr std::int32_t viewerOverrideComponentCode = 14001;
constexpr std::int32_t footprintComponentCode = 14002;

void recordComponentTypeParameter(Journal& journal, const char* name, std::int32_t value) {
    // Checked even when parameters are not printed: a value outside the
    // enumeration fails before the operation.
    std::string text = formatComponentType(value);
    journal.addParameterText(name, std::move(text), false);
}

std::int32_t componentCodeOf(std::int32_t componentType) {
    return Scene::componentTypeCode(static_cast<Scene::ComponentType>(componentType));
}

Scene::Component* validComponent(std::uint32_t id) {
    auto* component = dynamic_cast<Scene::Component*>(Core::getEntity(id));
    if (component == nullptr)
        throw ExceptionProductStructure("The given identifier (%d) is not a valid component", "", "", 0,
                                        static_cast<int>(id));
    return component;
}

bool isListedComponent(const Scene::Component* component) {
    const std::int32_t code = component->getTypeId();
    return code != Scene::TypeCode::VariantComponent && code != viewerOverrideComponentCode &&
           code != footprintComponentCode;
}

// Collects, once each, the component of one type that every occurrence of
// a sub-tree holds or inherits; the walk holds the read lock, so the
// components are destroyed after it.
class ComponentsOfTypeCollector : public Scene::OccurrenceTraverser {
public:
    explicit ComponentsOfTypeCollector(std::int32_t code) : code_(code) {}

    bool onEnterOccurrence(Scene::Occurrence* occurrence) override {
        Scene::Component* component = occurrence->getComponent(code_, true);
        if (component != nullptr && seen_.insert(component).second)
            found.push_back(component);
        return true;
    }

    std::vector<Scene::Component*> found;

private:
    std::int32_t code_;
    std::set<Scene::Component*> seen_;
};

void destroyComponent(Scene::Component* component) {
    component->destroyIfRequested(Core::Entity::deletion);
}

} // namespace

std::uint32_t addComponent(std::uint32_t occurrence, std::int32_t componentType) {
    return sceneEntry(
        "addComponent",
        [&](Journal& journal) {
            recordId(journal, "occurrence", occurrence);
            recordComponentTypeParameter(journal, "componentType", componentType);
        },
        [&] {
            Scene::Occurrence* target = validOccurrence(occurrence);
            return target->addComponent(componentCodeOf(componentType))->getId();
        });
}

bool hasComponent(std::uint32_t occurrence, std::int32_t componentType, bool followPrototypes) {
    return sceneEntry(
        "hasComponent",
        [&](Journal& journal) {
            recordId(journal, "occurrence", occurrence);
            recordComponentTypeParameter(journal, "componentType", componentType);
            recordBool(journal, "followPrototypes", followPrototypes);
        },
        [&] {
            Scene::Occurrence* target = validOccurrence(occurrence);
            return target->hasComponent(componentCodeOf(componentType), followPrototypes);
        });
}

std::uint32_t getComponent(std::uint32_t occurrence, std::int32_t componentType, bool followPrototypes) {
    return sceneEntry(
        "getComponent",
        [&](Journal& journal) {
            recordId(journal, "occurrence", occurrence);
            recordComponentTypeParameter(journal, "componentType", componentType);
            recordBool(journal, "followPrototypes", followPrototypes);
        },
        [&] {
            Scene::Occurrence* target = validOccurrence(occurrence);
            Scene::Component* found = target->getComponent(componentCodeOf(componentType), followPrototypes);
            return found != nullptr ? found->getId() : 0u;
        });
}

CoreI::List<std::uint32_t> getComponentByOccurrence(const CoreI::List<std::uint32_t>& occurrences,
                                                    std::int32_t componentType, bool followPrototypes) {
    return sceneEntry(
        "getComponentByOccurrence",
        [&](Journal& journal) {
            recordIds(journal, "occurrences", occurrences);
            recordComponentTypeParameter(journal, "componentType", componentType);
            recordBool(journal, "followPrototypes", followPrototypes);
        },
        [&] {
            const std::int32_t code = componentCodeOf(componentType);
            std::vector<std::uint32_t> components(occurrences.size(), 0u);
            for (std::size_t i = 0; i < occurrences.size(); ++i)
                if (Scene::Occurrence* occurrence = Scene::getOccurrence(occurrences[i]))
                    if (Scene::Component* found = occurrence->getComponent(code, followPrototypes))
                        components[i] = found->getId();
            return toIdList(components);
        });
}

std::uint32_t getComponentOccurrence(std::uint32_t component) {
    return sceneEntry(
        "getComponentOccurrence", [&](Journal& journal) { recordId(journal, "component", component); },
        [&] {
            Scene::Occurrence* owner = validComponent(component)->getOccurrence();
            return owner != nullptr ? owner->getId() : 0u;
        });
}

std::int32_t getComponentType(std::uint32_t component) {
    return sceneEntry(
        "getComponentType", [&](Journal& journal) { recordId(journal, "component", component); },
        [&] {
            return static_cast<std::int32_t>(Scene::componentTypeOf(validComponent(component)->getTypeId()));
        });
}

CoreI::List<std::uint32_t> listComponents(std::uint32_t occurrence, bool followPrototypes) {
    return sceneEntry(
        "listComponents",
        [&](Journal& journal) {
            recordId(journal, "occurrence", occurrence);
            recordBool(journal, "followPrototypes", followPrototypes);
        },
        [&] {
            std::vector<std::uint32_t> listed;
            for (Scene::Component* component : validOccurrence(occurrence)->listComponents(followPrototypes))
                if (isListedComponent(component))
                    listed.push_back(component->getId());
            return toIdList(listed);
        });
}

void deleteComponentByType(std::int32_t componentType, std::uint32_t occurrence, bool followPrototypes) {
    sceneEntry(
        "deleteComponentByType",
        [&](Journal& journal) {
            recordComponentTypeParameter(journal, "componentType", componentType);
            recordId(journal, "occurrence", occurrence);
            recordBool(journal, "followPrototypes", followPrototypes);
        },
        [&] {
            Scene::Occurrence* target = validOccurrence(occurrence);
            if (Scene::Component* found =
                    target->getComponent(componentCodeOf(componentType), followPrototypes))
                destroyComponent(found);
        });
}

void deleteComponentsByType(std::int32_t componentType, std::uint32_t rootOccurrence) {
    sceneEntry(
        "deleteComponentsByType",
        [&](Journal& journal) {
            recordComponentTypeParameter(journal, "componentType", componentType);
            recordId(journal, "rootOccurrence", rootOccurrence);
        },
        [&] {
            Scene::Occurrence* start = Scene::getOccurrence(rootOccurrence);
            if (start == nullptr)
                start = Scene::OrmelScene::instance()->getMainRoot();
            ComponentsOfTypeCollector collector(componentCodeOf(componentType));
            collector.traverse(start);
            for (Scene::Component* component : collector.found)
                destroyComponent(component);
        });
}

void setComponentOccurrence(std::uint32_t component, std::uint32_t occurrence) {
    sceneEntry(
        "setComponentOccurrence",
        [&](Journal& journal) {
            recordId(journal, "component", component);
            recordId(journal, "occurrence", occurrence);
        },
        [&] {
            Scene::Component* moved = validComponent(component);
            Scene::Occurrence* target = validOccurrence(occurrence);
            if (moved->getOccurrence() == target)
                return;
            // One component per type on an occurrence's own list: a second
            // would hide or be hidden by the first at random.
            if (Scene::Component* existing = target->getComponent(moved->getTypeId(), false))
                throw ExceptionProductStructure("The occurrence %d already contains a component of type %s",
                                                "", "", 0, static_cast<int>(target->getId()),
                                                existing->getTypeName().c_str());
            moved->setOccurrence(target);
        });
}

} // namespace Ormel::SceneI
