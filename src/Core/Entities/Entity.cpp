#include "Core/Entities/Entity.h"

#include "Core/Entities/CloneMap.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/OrmelCore.h"
#include "Core/Entities/PropertyNotifications.h"
#include "Core/Persistence/Serializer.h"
#include "Core/Undo/UndoRedoManager.h"
#include "Core/Entities/UserProperties.h"

#include <exception>
#include <set>

namespace Ormel::Core {

Entity::Entity() {
    OrmelCore* core = OrmelCore::instance();
    id_ = core->getDataBase().registerEntity(this);
    if (id_ != 0)
        core->setModified();
}

Entity::Entity(Unregistered) {}

Entity::~Entity() {
    if (id_ == 0)
        return;
    // The entry is cleared even during a session reset: an entity deleted by
    // its owner's destructor must not be met again by the reset's walk.
    try {
        OrmelCore* core = OrmelCore::instance();
        if (core->getDataBase().unregisterEntity(this) && !core->isResetting())
            core->setModified();
    } catch (const Exception& exception) {
        exception.log();
    } catch (const std::exception& exception) {
        printError("%s\n", exception.what());
    }
}

void Entity::listProperties(std::vector<PropertyHandle>& list) {
    PropertiesOwner::listProperties(list);
    list.push_back(Id_Tool_::handle(this, &id_));
}

std::string Entity::getOwnerName() const {
    return getTypeName();
}

Entity* Entity::asEntity() {
    return this;
}

std::int32_t Entity::getTypeId() const {
    return 1;
}

bool Entity::isTypeName(const std::string& name) const {
    return name == getTypeName();
}

bool Entity::isKindOf(std::int32_t typeCode) const {
    return typeCode == 1;
}

void Entity::write(Serializer& serializer) const {
    serializer.writeUInt32(id_);
    if (const UserPropertiesOwner* custom = getUserPropertiesOwner())
        custom->write(serializer);
}

void Entity::read(Serializer& serializer) {
    serializer.readUInt32(id_);
    if (UserPropertiesOwner* custom = getUserPropertiesOwner())
        custom->read(serializer);
}

Entity* Entity::self() {
    return this;
}

bool Entity::isGeomEntity() const {
    return false;
}

void Entity::markModified() {
    if (id_ == 0)
        return;
    OrmelCore* core = OrmelCore::instance();
    if (core->isLoading() || core->isResetting() || core->isUndoing())
        return;
    core->getUndoRedoManager().entityModified(id_);
    core->setModified();
}

Entity* Entity::clone(CloneMap& /*cloneMap*/) const {
    throw ExceptionCore("Clone function for this type of entity (%s) is not yet implemented\n", "", "", 0,
                        getTypeName().c_str());
}

void Entity::destroyIfRequested(const DestroyRequest& request) {
    DestroyedDispatcher<Entity, Entity>::notifyDestroyed(this);
    if (request.deleteObject)
        delete this;
}

std::string Entity::getTypeName() const {
    return "Entity";
}

void Entity::addDestroyedListener(Listener* listener) {
    DestroyedDispatcher<Entity, Entity>::addListener(listener);
}

void Entity::removeDestroyedListener(Listener* listener) {
    DestroyedDispatcher<Entity, Entity>::removeListener(listener);
}

namespace {

// Collects, while one entity is saved with its references, the entities met
// through the references written: each once, in the order first met.
class EntityToSave : public Serializer::EntityPtrCallback {
public:
    explicit EntityToSave(const Entity* saved) { seen_.insert(saved); }

    void onEntity(const Entity* entity) override {
        if (entity != nullptr && seen_.insert(entity).second)
            pending_.push_back(entity);
    }

    std::vector<const Entity*> takePending() {
        std::vector<const Entity*> taken;
        taken.swap(pending_);
        return taken;
    }

private:
    std::set<const Entity*, EntityIdLess> seen_;
    std::vector<const Entity*> pending_;
};

// Installs a collector on a serializer for its lifetime, and puts back the
// one installed before (if any), also when writing throws.
class CollectorInstallation {
public:
    CollectorInstallation(Serializer& serializer, Serializer::EntityPtrCallback* collector)
        : serializer_(serializer), previous_(serializer.getEntityPtrCallback()) {
        serializer_.setEntityPtrCallback(collector);
    }
    CollectorInstallation(const CollectorInstallation&) = delete;
    CollectorInstallation& operator=(const CollectorInstallation&) = delete;
    ~CollectorInstallation() { serializer_.setEntityPtrCallback(previous_); }

private:
    Serializer& serializer_;
    Serializer::EntityPtrCallback* previous_;
};

// Old project files used other codes for three material classes.
std::int32_t translateOldTypeCode(std::int32_t code) {
    switch (code) {
    case 5020:
        return 11002;
    case 5027:
        return 11001;
    case 5028:
        return 11003;
    default:
        return code;
    }
}

constexpr std::int32_t lastVersionWithOldMaterialCodes = 1050899;

struct TypeCodeRange {
    std::int32_t first;
    std::int32_t last;
    const char* moduleName;
};

// The module that makes the entities of each type-code range.
constexpr TypeCodeRange typeCodeRanges[] = {
    {2000, 2003, "Track"}, {3000, 3054, "CAD"},        {4000, 4057, "Polygonal"}, {6000, 6001, "CADPolyLink"},
    {8000, 8107, "Algo"},  {11000, 11004, "Material"}, {12000, 12041, "Scene"},   {14000, 14005, "View"},
};

} // namespace

void Entity::saveTo(Serializer& serializer, bool withReferences) const {
    if (!withReferences) {
        serializer.writeUInt32(static_cast<std::uint32_t>(getTypeId()));
        write(serializer);
        return;
    }
    EntityToSave collector(this);
    CollectorInstallation installation(serializer, &collector);
    saveTo(serializer, false);
    for (std::vector<const Entity*> batch = collector.takePending(); !batch.empty();
         batch = collector.takePending()) {
        for (const Entity* entity : batch)
            entity->saveTo(serializer, false);
    }
}

Entity* getEntity(std::uint32_t id) {
    return OrmelCore::instance()->getDataBase().getEntity(id);
}

Entity* lookupEntity(std::uint32_t id) {
    return OrmelCore::instance()->getDataBase().getEntity(id);
}

Entity* createEntity(std::int32_t typeCode, bool assignId) {
    const char* moduleName = nullptr;
    for (const TypeCodeRange& range : typeCodeRanges) {
        if (typeCode >= range.first && typeCode <= range.last) {
            moduleName = range.moduleName;
            break;
        }
    }
    if (moduleName == nullptr)
        return nullptr;
    OrmelCore* core = OrmelCore::instance();
    Module* module = core->findModule(moduleName);
    if (module == nullptr)
        return nullptr;
    Entity* entity = module->createEntity(typeCode);
    if (entity == nullptr || !assignId)
        return entity;
    const std::uint32_t id = core->getDataBase().registerEntity(entity);
    // The id field is still 0 here, so only the changed notification reaches
    // the undo manager and the modified flag.
    notifyPropertyWillChange(*entity, "Id");
    entity->beginModification();
    entity->id_ = id;
    entity->endModification();
    notifyPropertyChanged(*entity, "Id");
    return entity;
}

Entity* readEntity(Serializer& serializer) {
    Entity* entity = nullptr;
    Serializer::EntityResolver::ReadScope references(serializer.getResolver());
    try {
        std::uint32_t code = 0;
        serializer.readUInt32(code);
        std::int32_t typeCode = static_cast<std::int32_t>(code);
        if (serializer.hasFormatVersion() && serializer.getFormatVersion() <= lastVersionWithOldMaterialCodes)
            typeCode = translateOldTypeCode(typeCode);
        entity = createEntity(typeCode, false);
        if (entity == nullptr)
            return nullptr;
        {
            UndoRedoManager::ThreadDisabler noRecording;
            entity->read(serializer);
        }
        if (Serializer::EntityResolver* resolver = serializer.getResolver())
            resolver->entityRead(entity);
        return entity;
    } catch (const Exception& exception) {
        exception.log();
    }
    // An entity that did not make it into the table belongs to nobody: it is
    // dropped with the id its read stored cleared, so that its destruction
    // touches neither the table nor the session.
    if (entity != nullptr && getEntity(entity->getId()) != entity) {
        // References it left waiting would be filled in after its deletion.
        references.withdraw();
        entity->id_ = 0;
        delete entity;
    }
    return nullptr;
}

Entity* cloneEntity(Entity* entity) {
    CloneMap map;
    return CloneMap::getOrClone(entity, map);
}

} // namespace Ormel::Core
