#include "Scene/Variants/VariantComponent.h"

#include "Core/Entities/CloneMap.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Logging/Log.h"
#include "Scene/Module/ExceptionProductStructure.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Tree/Occurrence.h"
#include "Scene/Variants/Variant.h"
#include "Scene/Variants/VariantDefinition.h"

#include <deque>
#include <memory>

namespace Ormel::Scene {

namespace {

// Streams before this version have no sensitivity byte: their components
// are sensitive.
constexpr std::int32_t firstVersionWithSensitivity = 19020048;

} // namespace

// Once the stream is read: pairs the variants and definitions of the same
// index (a variant that comes twice keeps its later definition) and lets the
// component listen to its occurrence. The component itself is reached
// through a reference, filled once it joins the session under its final id:
// a component whose read failed leaves it none.
class VariantComponentLinks : public Core::AfterDeserializationCallback {
public:
    void run() override {
        if (component == nullptr)
            return;
        for (std::size_t i = 0; i < variants.size() && i < definitions.size(); ++i)
            if (variants[i] != nullptr && definitions[i] != nullptr)
                component->definitions_[variants[i]] = definitions[i];
        component->afterAttach();
    }

    VariantComponent* component = nullptr;
    // Filled by the stream's references; a deque keeps every slot in place.
    std::deque<Variant*> variants;
    std::deque<VariantDefinition*> definitions;
};

VariantComponent::VariantComponent(Unregistered unregistered) : Component(unregistered) {
    OrmelScene::instance()->attach(this);
}

VariantComponent::VariantComponent() {
    OrmelScene::instance()->attach(this);
}

VariantComponent::~VariantComponent() = default;

void VariantComponent::listProperties(std::vector<Core::PropertyHandle>& list) {
    Component::listProperties(list);
    list.push_back(VariantSensitive_Tool_::handle(this, &variantSensitive_));
}

void VariantComponent::setVariantSensitive(Core::InheritableBool value) {
    Core::PropertiesOwner::notifyPropertyWillChange(this, "VariantSensitive");
    beginModification();
    variantSensitive_ = value;
    endModification();
    Core::PropertiesOwner::notifyPropertyChanged(this, "VariantSensitive");
}

bool VariantComponent::isVariantSensitive(const Occurrence* occurrence) {
    if (occurrence == nullptr)
        return false;
    for (const Occurrence* node = occurrence; node != nullptr; node = node->getParent())
        if (auto* component =
                dynamic_cast<VariantComponent*>(node->getComponent(TypeCode::VariantComponent, true))) {
            if (component->variantSensitive_.code == Core::InheritableBool::True)
                return true;
            if (component->variantSensitive_.code == Core::InheritableBool::False)
                return false;
        }
    return true;
}

void VariantComponent::attachBeforeChange(Occurrence* occurrence, const std::string& propertyName) {
    OrmelScene* scene = OrmelScene::existingInstance();
    if (scene == nullptr || occurrence->getId() == 0 || scene->getVariants().empty() ||
        propertyName == "Prototype")
        return;
    if (scene->isVariantRecordingBlocked() || occurrence->hasComponent(typeCode, true))
        return;
    VariantComponent* component = nullptr;
    {
        SceneWriteLock lock;
        if (Component* existing = occurrence->getComponent(typeCode, false))
            throw ExceptionProductStructure("The occurrence %d already contains a component of type %s", "",
                                            "", 0, static_cast<int>(occurrence->getId()),
                                            existing->getTypeName().c_str());
        component = new VariantComponent();
    }
    component->setOccurrence(occurrence);
}

// ------------------------------------------------ occurrence link

void VariantComponent::listenTo(Occurrence* occurrence) {
    if (listened_ == occurrence)
        return;
    stopListening();
    occurrence->attach(this);
    listened_ = occurrence;
}

void VariantComponent::stopListening() {
    if (listened_ == nullptr)
        return;
    Occurrence* occurrence = listened_;
    listened_ = nullptr;
    occurrence->detach(this, false);
}

void VariantComponent::detached(Core::Emitter* emitter) {
    if (listened_ != nullptr && emitter == static_cast<Core::Emitter*>(listened_))
        listened_ = nullptr;
}

void VariantComponent::afterAttach() {
    Occurrence* occurrence = getOccurrence();
    if (occurrence == nullptr)
        return;
    listenTo(occurrence);
    if (defaultDefinition_ == nullptr) {
        defaultDefinition_ = new VariantDefinition();
        defaultDefinition_->recordAll(occurrence);
    }
}

void VariantComponent::beforeOwnerChange(Occurrence*) {
    stopListening();
}

// ------------------------------------------------ messages

void VariantComponent::handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage* message) {
    Occurrence* occurrence = getOccurrence();
    OrmelScene* scene = OrmelScene::existingInstance();
    if (listened_ != nullptr && emitter == static_cast<Core::Emitter*>(listened_)) {
        const auto* change = dynamic_cast<const Occurrence::AfterPropertyChangeMessage*>(message);
        if (change != nullptr && change->sender == occurrence && isVariantSensitive(occurrence))
            recordChange(occurrence, change->propertyName);
        return;
    }
    if (scene == nullptr || emitter != static_cast<Core::Emitter*>(scene)) {
        Core::printDebug("Should not happen in file %s:%d\n", "Scene/Variants/VariantComponent", __LINE__);
        return;
    }
    const auto* typed = dynamic_cast<const OrmelScene::VariantMessage*>(message);
    if (typed == nullptr)
        return;
    if (typed->getType() == OrmelScene::CurrentVariantChanged::type) {
        if (occurrence == nullptr || !isVariantSensitive(occurrence))
            return;
        VariantDefinition* definition = defaultDefinition_;
        if (typed->variant != nullptr) {
            const auto found = definitions_.find(typed->variant);
            if (found != definitions_.end())
                definition = found->second;
        }
        if (definition != nullptr)
            definition->apply(occurrence);
    } else if (typed->getType() == OrmelScene::VariantRemovedMessage::type) {
        dropVariant(typed->variant);
    }
}

void VariantComponent::recordChange(Occurrence* occurrence, const std::string& name) {
    OrmelScene* scene = OrmelScene::instance();
    if (defaultDefinition_ == nullptr)
        defaultDefinition_ = new VariantDefinition();
    if (scene->isVariantRecordingBlocked()) {
        for (Variant* variant : scene->getVariants())
            definitionFor(variant)->recordProperty(occurrence, name);
        defaultDefinition_->recordProperty(occurrence, name);
    } else if (Variant* current = scene->getCurrentVariant()) {
        definitionFor(current)->recordProperty(occurrence, name);
    } else {
        for (Variant* variant : scene->getVariants())
            definitionFor(variant)->copyEntryIfMissing(*defaultDefinition_, name);
        defaultDefinition_->recordProperty(occurrence, name);
    }
}

// ------------------------------------------------ definitions

VariantDefinition* VariantComponent::definitionFor(Variant* variant) {
    VariantDefinition*& definition = definitions_[variant];
    if (definition == nullptr) {
        definition = new VariantDefinition();
        markModified();
    }
    return definition;
}

void VariantComponent::copyVariant(Variant* source, Variant* target) {
    VariantDefinition* from = defaultDefinition_;
    if (source != nullptr) {
        const auto found = definitions_.find(source);
        from = found != definitions_.end() ? found->second : nullptr;
    }
    const auto existing = definitions_.find(target);
    if (from == nullptr) {
        if (existing != definitions_.end()) {
            VariantDefinition* old = existing->second;
            definitions_.erase(existing);
            old->destroyIfRequested(deletion);
            markModified();
        }
        return;
    }
    if (existing != definitions_.end() && existing->second->equals(*from))
        return;
    Core::CloneMap cloneMap;
    auto* copy = static_cast<VariantDefinition*>(from->clone(cloneMap));
    if (existing != definitions_.end()) {
        VariantDefinition* old = existing->second;
        existing->second = copy;
        old->destroyIfRequested(deletion);
    } else {
        definitions_[target] = copy;
    }
    markModified();
}

void VariantComponent::dropVariant(Variant* variant) {
    const auto found = definitions_.find(variant);
    if (found == definitions_.end())
        return;
    VariantDefinition* definition = found->second;
    definitions_.erase(found);
    definition->destroyIfRequested(deletion);
    markModified();
    if (definitions_.empty())
        destroyIfRequested(deletion);
}

void VariantComponent::destroyDefinitions() {
    VariantDefinition* base = defaultDefinition_;
    defaultDefinition_ = nullptr;
    Definitions definitions;
    definitions.swap(definitions_);
    if (base != nullptr)
        base->destroyIfRequested(deletion);
    for (const auto& [variant, definition] : definitions)
        if (definition != nullptr)
            definition->destroyIfRequested(deletion);
}

// ------------------------------------------------ entity

void VariantComponent::write(Core::Serializer& serializer) const {
    Component::write(serializer);
    serializer.writeEntityRef(defaultDefinition_);
    serializer.writeUInt64(definitions_.size());
    for (const auto& [variant, definition] : definitions_)
        serializer.writeEntityRef(variant);
    serializer.writeUInt64(definitions_.size());
    for (const auto& [variant, definition] : definitions_)
        serializer.writeEntityRef(definition);
    variantSensitive_.write(serializer);
}

void VariantComponent::read(Core::Serializer& serializer) {
    Component::read(serializer);
    serializer.readEntityRef(defaultDefinition_);
    definitions_.clear();
    auto links = std::make_unique<VariantComponentLinks>();
    if (Core::Serializer::EntityResolver* resolver = serializer.getResolver())
        resolver->resolve(getId(), links->component);
    else
        links->component = this;
    for (std::uint64_t n = serializer.readListCount(); n > 0; --n)
        serializer.readEntityRef(links->variants.emplace_back(nullptr));
    for (std::uint64_t n = serializer.readListCount(); n > 0; --n)
        serializer.readEntityRef(links->definitions.emplace_back(nullptr));
    if (serializer.readsFormatFrom(firstVersionWithSensitivity)) {
        variantSensitive_.read(serializer);
        if (variantSensitive_.code > Core::InheritableBool::Inherited)
            throw ExceptionCore("invalid variant sensitivity %u", "", "", 0,
                                static_cast<unsigned>(variantSensitive_.code));
    } else {
        setVariantSensitive(Core::InheritableBool::True);
    }
    serializer.addAfterDeserializationCallback(links.release());
}

Core::Entity* VariantComponent::clone(Core::CloneMap& cloneMap) const {
    auto* copy = new VariantComponent();
    copy->defaultDefinition_ =
        static_cast<VariantDefinition*>(Core::CloneMap::getOrClone(defaultDefinition_, cloneMap));
    for (const auto& [variant, definition] : definitions_)
        copy->definitions_[variant] =
            static_cast<VariantDefinition*>(Core::CloneMap::getOrClone(definition, cloneMap));
    copy->setVariantSensitive(variantSensitive_);
    return copy;
}

void VariantComponent::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<VariantComponent, Core::Entity>::notifyDestroyed(this);
    if (request.deleteObject)
        if (OrmelScene* scene = OrmelScene::existingInstance())
            scene->detach(this, false);
    // The occurrence's emitter keeps plain pointers: it must not outlive the
    // component's attachment in any kind of destruction.
    stopListening();
    if (request.detach)
        destroyDefinitions();
    Component::destroyIfRequested(request);
}

void VariantComponent::addDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<VariantComponent, Core::Entity>::addListener(listener);
}

void VariantComponent::removeDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<VariantComponent, Core::Entity>::removeListener(listener);
}

} // namespace Ormel::Scene
