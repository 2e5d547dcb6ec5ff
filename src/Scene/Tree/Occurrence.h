#pragma once
// The node of the product structure. An occurrence has at most one parent and
// an ordered list of children (intrusive links), may inherit the values of
// its four inheritable properties and its components from a prototype, holds
// the components attached to it, and sends a message for every change of its
// children, components and properties, forwarded to all its instances.
//
// Ownership: an occurrence owns its children (destroying it destroys its
// sub-tree, except children that have instances, which are only detached) and
// its components; destroying a prototype destroys all its instances; a
// prototype outside the scene trees dies with its last instance.

#include "Core/Entities/ReferenceList.h"
#include "Core/Entities/UserData.h"
#include "Core/Entities/UserProperties.h"
#include "Core/Events/Emitter.h"
#include "Core/Memory/Allocator.h"
#include "Core/Memory/Singleton.h"
#include "Geom/AABB.h"
#include "Geom/GeomEntity.h"
#include "Geom/GeomProperties.h"
#include "Geom/Matrix4.h"
#include "Geom/Transformable.h"
#include "Material/Material.h"
#include "Scene/Module/ReferenceProperty.h"
#include "Scene/Module/TypeCodes.h"
#include "Scene/Tree/InheritableValue.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ormel::Scene {

class Component;
class OccurrenceLocalizable;
struct PendingLinks;

class OccurrenceUserDataManager : public Core::UserDataManager, public Core::Singleton<OccurrenceUserDataManager> {
public:
    OccurrenceUserDataManager() = default;
};

namespace OccurrenceDefaults {
struct Name { std::string operator()() const { return {}; } };
struct Visible { Core::InheritableBool operator()() const { return Core::InheritableBool::Inherited; } };
struct Material { Mtl::Material* operator()() const { return nullptr; } };
struct Transform { Geom::Matrix4 operator()() const { return Geom::Matrix4(); } };
} // namespace OccurrenceDefaults

class Occurrence : public Geom::GeomEntity,
                   public Core::UserPropertiesOwner,
                   public Core::Emitter,
                   public Geom::ITransformable,
                   public Core::UserDataOwner<OccurrenceUserDataManager> {
public:
    static constexpr std::int32_t typeCode = TypeCode::Occurrence;

    // ------------------------------------------------ messages

    class Message : public Core::Emitter::IMessage {
    public:
        explicit Message(Occurrence* sender) : sender(sender) {}
        virtual std::int32_t getType() const = 0;
        // The occurrence on which the message was first sent (a receiver on
        // an instance sees the prototype).
        Occurrence* sender;
    };
    enum MessageType : std::int32_t {
        Destroyed = 0,
        BeforePropertyChange = 1,
        AfterPropertyChange = 2,
        BeforeChildRemoved = 3,
        AfterChildRemoved = 4,
        BeforeChildAdded = 5,
        AfterChildAdded = 6,
        ComponentAttached = 7,
        ComponentDetached = 8,
        ComponentChanged = 9,
        LinksRebuilt = 10,
        Unnewed = 11,
    };
    class DestroyedMessage : public Message {
    public:
        using Message::Message;
        std::int32_t getType() const override { return Destroyed; }
    };
    class UnnewedMessage : public Message {
    public:
        using Message::Message;
        std::int32_t getType() const override { return Unnewed; }
    };
    class PropertyChangeMessage : public Message {
    public:
        PropertyChangeMessage(Occurrence* sender, std::string name) : Message(sender), propertyName(std::move(name)) {}
        const std::string propertyName;
    };
    class BeforePropertyChangeMessage : public PropertyChangeMessage {
    public:
        using PropertyChangeMessage::PropertyChangeMessage;
        std::int32_t getType() const override { return BeforePropertyChange; }
    };
    class AfterPropertyChangeMessage : public PropertyChangeMessage {
    public:
        using PropertyChangeMessage::PropertyChangeMessage;
        std::int32_t getType() const override { return AfterPropertyChange; }
    };
    class TreeChangeMessage : public Message {
    public:
        TreeChangeMessage(Occurrence* sender, std::int32_t type, Occurrence* child)
            : Message(sender), child(child), type_(type) {}
        std::int32_t getType() const override { return type_; }
        Occurrence* const child;

    private:
        std::int32_t type_;
    };
    class ComponentChangeMessage : public Message {
    public:
        ComponentChangeMessage(Occurrence* sender, std::int32_t type, Component* component)
            : Message(sender), component(component), type_(type) {}
        std::int32_t getType() const override { return type_; }
        // 0 for this class, 1 for ComponentPropertyChange, 2 for the
        // component-specific messages.
        virtual std::int32_t getChangeKind() const { return 0; }
        Component* const component;

    private:
        std::int32_t type_;
    };
    class ComponentPropertyChange : public ComponentChangeMessage {
    public:
        ComponentPropertyChange(Occurrence* sender, Component* component, std::string name)
            : ComponentChangeMessage(sender, ComponentChanged, component), propertyName(std::move(name)) {}
        std::int32_t getChangeKind() const override { return 1; }
        const std::string propertyName;
    };

    // ------------------------------------------------ construction

    // The factory's form for an occurrence about to be read: no id, name
    // empty and not set.
    explicit Occurrence(Unregistered unregistered);
    // A registered occurrence whose name is `name`, set even when empty; an
    // instance of `prototype` when one is given.
    Occurrence(const std::string& name, Occurrence* prototype);
    // A registered instance of `prototype` (may be null) without a name of
    // its own.
    explicit Occurrence(Occurrence* prototype);
    ~Occurrence() override;

    ORMEL_POOLED_ALLOCATION(Occurrence)

    // ------------------------------------------------ entity

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || GeomEntity::isKindOf(code); }
    bool isTypeName(const std::string& name) const override {
        return name == "Occurrence" || name == "GeomEntity" || name == "Entity";
    }
    std::string getTypeName() const override { return "Occurrence"; }
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    const Core::PropertiesOwner* getPropertyParent() const override;
    Core::PropertiesOwner* getPropertyParent() override;
    const Core::UserPropertiesOwner* getUserPropertiesOwner() const override { return this; }
    Core::UserPropertiesOwner* getUserPropertiesOwner() override { return this; }
    Core::PropertiesOwner* getOwner() override { return this; }
    void propertyWillChange(const std::string& name) override;
    void propertyChanged(const std::string& name) override;

    // ------------------------------------------------ localizable

    // The box in the occurrence's own frame: the geometry of the components
    // (own or inherited) and the children's boxes, each through the child's
    // transform. A holder reaches the parent's frame through
    // getTransformable. Computed on request, without a cache, so that
    // readers on other threads never see a half-updated box.
    Geom::AABB computeAABB() const override;
    Geom::ITransformable* getTransformable() override { return this; }
    const Geom::ITransformable* getTransformable() const override { return this; }
    // The cached-box answer is the occurrence's box in its parent's frame,
    // carried into the world by the parent's global matrix.
    Geom::AABB getWorldAABB() const;
    // The composite that answers spatial queries for the occurrence's
    // sub-tree in its parent's frame (Tree/OccurrenceLocalizable.h); made on
    // first use, safely from several readers at once.
    Geom::Localizable* getLocalizable() override;
    // The same when it has been made, else null.
    Geom::Localizable* getExistingLocalizable() const;

    // ------------------------------------------------ transformable

    Geom::Matrix4 getMatrix() const override { return getTransform(); }
    bool isSettable() const override { return true; }
    void setMatrix(const Geom::Matrix4& matrix) override { setTransform(matrix); }

    // ------------------------------------------------ tree

    Occurrence* getParent() const { return parent_; }
    Occurrence* getFirstChild() const { return firstChild_; }
    Occurrence* getLastChild() const { return lastChild_; }
    Occurrence* getNextSibling() const { return next_; }
    Occurrence* getPreviousSibling() const { return previous_; }
    std::int32_t getChildCount() const { return childCount_; }
    std::vector<Occurrence*> getChildren() const;
    Occurrence* getRoot();
    // Appends `child` (before `before` when given), removing it from its
    // current parent first. Refuses a sibling of another parent, a child
    // equal to the sibling ("LinkedTreeNode::addChildUnsafe : Inconsistent
    // child or parent") and the occurrence itself or one of its ancestors
    // ("Cannot add occurrence %u under its own descendant %u").
    void addChildUnsafe(Occurrence* child, Occurrence* before = nullptr);
    // "LinkedTreeNode::removeChild : Inconsistent parent" for a child of
    // another occurrence.
    void removeChild(Occurrence* child);
    // A null parent only detaches.
    void setParent(Occurrence* parent, Occurrence* before = nullptr);

    // ------------------------------------------------ messages

    // Sends the message here, then on every instance, newest first, down the
    // whole instance hierarchy. Takes and releases one reference.
    void broadcast(Message* message);

    // ------------------------------------------------ properties

    const std::string& getName() const;
    Core::InheritableBool getVisible() const;
    Mtl::Material* getMaterial() const;
    const Geom::Matrix4& getTransform() const;
    Occurrence* getPrototype() const { return prototype_; }
    bool isNameSet() const { return name_.set; }
    bool isVisibleSet() const { return visible_.set; }
    bool isMaterialSet() const { return material_.set; }
    bool isTransformSet() const { return transform_.set; }

    void setName(const std::string& name);
    void setVisible(Core::InheritableBool visible);
    // A set null material hides the prototype's.
    void setMaterial(Mtl::Material* material);
    void setTransform(const Geom::Matrix4& transform);
    // Nothing for the current prototype. A prototype that is the occurrence,
    // has it on its prototype chain or lies in its sub-tree is refused:
    // "Invalid prototype %u for occurrence %u: it would inherit from itself".
    void setPrototype(Occurrence* prototype);

    // The name, else the type name, a blank and the id.
    std::string getDisplayName() const;
    // The product of the local transforms from the topmost ancestor (or from
    // `stop` when it is on the parent chain) down to this occurrence.
    Geom::Matrix4 getGlobalMatrix(const Occurrence* stop = nullptr) const;
    bool getGlobalVisibility() const;
    bool isHidden() const { return !getGlobalVisibility(); }
    Mtl::Material* getActiveMaterial() const;
    // Visible False here (True for show), Inherited on every descendant.
    void hide();
    void show();
    void resetVisibilityToInherited();

    // ------------------------------------------------ instances

    // Most recently added first.
    std::vector<Occurrence*> getInstances() const;
    bool hasInstances() const { return instances_ != nullptr; }

    // A new parentless instance of `prototype` (named `name`, else showing
    // the prototype's name) with an instance of each of the prototype's
    // children below it, and a copy of the prototype's own custom
    // properties. Components are inherited, not copied.
    static Occurrence* createInstance(Occurrence* prototype, const std::string& name);
    // `child` has just been added here: every instance, down the whole
    // instance hierarchy, gets an instance of it.
    void propagateChildToInstances(Occurrence* child);
    // Adds, below this occurrence and its sub-tree, the instance children
    // missing for children its prototypes received later. Never removes.
    void updateInstanceChildren();
    // Takes over locally every inherited value, custom property and
    // component (moved when `moveComponents` and the holder is used by this
    // occurrence alone outside every scene tree, else cloned), then drops
    // the prototype, which may die with its last instance.
    void detachFromPrototype(bool moveComponents);
    // Detaches the occurrence, its instances and every ancestor up to the
    // root.
    void detachBranchFromPrototypes(bool moveComponents);
    // Detaches the whole sub-tree and the instances met on the way, under
    // the scene write lock.
    void makeSubTreeUnique(bool moveComponents);
    // Detaches, below and including this occurrence, every instance whose
    // prototype has no other use.
    void removeUselessInstances();
    Occurrence* getFinalPrototype() const;
    // This occurrence is `other`'s prototype (with `follow`, anywhere on its
    // prototype chain).
    bool isPrototypeOf(const Occurrence* other, bool follow) const;
    // The first child with `prototype` on its prototype chain.
    Occurrence* findChildInstanceOf(const Occurrence* prototype) const;
    // The first child that is `prototype` or has it on its chain: the child
    // itself, or the member of its chain whose prototype is `prototype`.
    Occurrence* findInstantiatingChild(const Occurrence* prototype) const;
    // The occurrence (when `treeRoot` is null or is the root of its tree)
    // and, pre-order, the whole instance hierarchy below it, newest first.
    std::vector<Occurrence*> collectInstances(Occurrence* treeRoot = nullptr);
    // Whether the sub-tree mirrors the prototype's children exactly (every
    // child an instance, one for each child of the prototype); the flags
    // tell whether a child's visibility or material differs from its
    // prototype's or its transform is set locally.
    bool matchesPrototypeStructure(bool* visibilityDiffers = nullptr, bool* transformSet = nullptr,
                                   bool* materialDiffers = nullptr) const;
    // Instances without a transform of their own get this occurrence's.
    void freezeInstanceTransforms();

    // ------------------------------------------------ components

    // Own components, most recently attached first.
    Component* getFirstComponent() const { return firstComponent_; }
    void attachComponent(Component* component);
    void detachComponent(Component* component);
    // A new component of that type code; one per type on the occurrence.
    Component* addComponent(std::int32_t typeCode);
    Component* getComponent(std::int32_t typeCode, bool followPrototypes, Occurrence** holder = nullptr) const;
    bool hasComponent(std::int32_t typeCode, bool followPrototypes) const;
    bool hasAnyComponent(bool followPrototypes) const;
    std::vector<Component*> listComponents(bool withInherited) const;
    std::map<std::int32_t, Component*> getComponentsByType(bool withInherited) const;

    // ------------------------------------------------ property pairs

    using NameTool = InheritableTool<Ormel::Core::StringProperty, OccurrenceDefaults::Name>;
    using VisibleTool = InheritableTool<Ormel::Core::InheritableBoolProperty, OccurrenceDefaults::Visible>;
    using MaterialReference = ReferenceProperty<Mtl::Material, TypeCode::Material>;
    using MaterialTool = InheritableTool<MaterialReference, OccurrenceDefaults::Material>;
    using TransformTool = InheritableTool<Ormel::Geom::Matrix4Property, OccurrenceDefaults::Transform>;
    using PrototypeReference = ReferenceProperty<Occurrence, TypeCode::Occurrence, false>;
    ORMEL_PROPERTY_WITH_TOOL(Name, Ormel::Core::StringProperty, NameTool, true, "", "\"\"");
    ORMEL_PROPERTY_WITH_TOOL(Visible, Ormel::Core::InheritableBoolProperty, VisibleTool, true, "", "Inherited");
    ORMEL_PROPERTY_WITH_TOOL(Material, MaterialReference, MaterialTool, true, "", "0");
    ORMEL_PROPERTY_WITH_TOOL(Transform, Ormel::Geom::Matrix4Property, TransformTool, true, "",
                             Ormel::Geom::Matrix4Property::toString(Ormel::Geom::Matrix4()));
    ORMEL_PROPERTY(Prototype, PrototypeReference, false, "", "0");

private:
    friend class Component;
    friend class StructureCheck;
    friend struct PendingLinks;

    void sendTreeChange(std::int32_t type, Occurrence* child);
    void linkChild(Occurrence* child, Occurrence* before);
    void unlinkChild(Occurrence* child);
    void removeInstance(Occurrence* instance);
    void pushInstance(Occurrence* instance);
    // Destroys the sub-tree without recursion (a chain may be millions deep).
    void destroyLinked(const DestroyRequest& request);
    void destroyStep(const DestroyRequest& request);
    void checkPrototype(Occurrence* prototype) const;

    InheritableValue<std::string> name_{};
    InheritableValue<Core::InheritableBool> visible_{Core::InheritableBool::Inherited, false};
    InheritableValue<Mtl::Material*> material_{nullptr, false};
    InheritableValue<Geom::Matrix4> transform_{};
    Occurrence* prototype_ = nullptr;
    Core::LinkedList<Occurrence*>* instances_ = nullptr;
    Component* firstComponent_ = nullptr;

    Occurrence* parent_ = nullptr;
    Occurrence* firstChild_ = nullptr;
    Occurrence* lastChild_ = nullptr;
    Occurrence* previous_ = nullptr;
    Occurrence* next_ = nullptr;
    std::int32_t childCount_ = 0;

    // The links read from a stream, until the load's structure check has
    // accepted them.
    std::unique_ptr<PendingLinks> pending_;
    std::atomic<OccurrenceLocalizable*> composite_{nullptr};
};

} // namespace Ormel::Scene
