#pragma once
// Entities, modules and a session fixture for the entity tests. The fixture
// clears the Core's entity table before and after each test, as a session
// reset does, so that ids start at 1 and nothing outlives the test.

#include "Core/Entities/CloneMap.h"
#include "Core/Entities/Entity.h"
#include "Core/Entities/EntityTable.h"
#include "Core/Entities/Module.h"
#include "Core/OrmelCore.h"
#include "Core/Persistence/Serializer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Ormel::Core::Testing {

// A plain entity of the scene range that references other entities.
class Thing : public Entity {
public:
    static constexpr std::int32_t typeCode = 12000;

    Thing() = default;
    explicit Thing(Unregistered unregistered) : Entity(unregistered) {}
    ~Thing() override { ++destroyedCount; }

    std::int32_t getTypeId() const override { return typeCode; }
    std::string getTypeName() const override { return "Thing"; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || Entity::isKindOf(code); }

    // id, value, reference count, references (ids).
    void write(Serializer& serializer) const override {
        Entity::write(serializer);
        serializer.writeInt32(value);
        serializer.writeUInt32(static_cast<std::uint32_t>(references.size()));
        for (const Entity* reference : references)
            serializer.writeEntityRef(reference);
    }
    void read(Serializer& serializer) override {
        Entity::read(serializer);
        serializer.readInt32(value);
        std::uint32_t count = 0;
        serializer.readUInt32(count);
        readReferenceIds.assign(count, 0);
        for (std::uint32_t& id : readReferenceIds)
            serializer.readUInt32(id);
        if (failRead)
            throw ExceptionCore("broken thing", "", "", 0);
    }

    Entity* clone(CloneMap& map) const override {
        auto* copy = new Thing();
        copy->value = value;
        for (const Entity* reference : references)
            copy->references.push_back(CloneMap::getOrClone(reference, map));
        return copy;
    }

    void destroyIfRequested(const DestroyRequest& request) override {
        lastRequest = request;
        Entity::destroyIfRequested(request);
    }

    // Hooks seen, with the id the entity had at that moment.
    void propertyWillChange(const std::string& name) override { hooks.push_back("will " + name + idText()); }
    void propertyChanged(const std::string& name) override { hooks.push_back("changed " + name + idText()); }
    void beginModification() override { hooks.push_back("begin" + idText()); }
    void endModification() override { hooks.push_back("end" + idText()); }

    std::int32_t value = 0;
    std::vector<Entity*> references;
    std::vector<std::uint32_t> readReferenceIds;
    std::vector<std::string> hooks;
    static inline DestroyRequest lastRequest{};
    static inline std::atomic<int> destroyedCount{0};
    static inline bool failRead = false;

private:
    std::string idText() const { return " " + std::to_string(getId()); }
};

// An entity that owns other entities: it deletes its children in its
// destructor, and a child destroyed first leaves its parent's list.
class OwningThing : public Entity {
public:
    static constexpr std::int32_t typeCode = 12001;

    ~OwningThing() override {
        ++destroyedCount;
        std::vector<OwningThing*> owned;
        owned.swap(children);
        for (OwningThing* child : owned) {
            child->parent = nullptr;
            delete child;
        }
        if (parent != nullptr)
            parent->children.erase(std::find(parent->children.begin(), parent->children.end(), this));
    }

    std::int32_t getTypeId() const override { return typeCode; }
    std::string getTypeName() const override { return "OwningThing"; }

    void adopt(OwningThing* child) {
        child->parent = this;
        children.push_back(child);
    }

    OwningThing* parent = nullptr;
    std::vector<OwningThing*> children;
    static inline std::atomic<int> destroyedCount{0};
};

// A module whose name, factory and dependencies a test chooses.
class FakeModule : public Module {
public:
    explicit FakeModule(std::string name) : name_(std::move(name)) {}

    std::string getModuleName() const override { return name_; }
    Entity* createEntity(std::int32_t typeCode) override {
        requestedCodes.push_back(typeCode);
        return factory ? factory(typeCode) : nullptr;
    }
    std::vector<Module*> getDependencies() override { return dependencies; }
    void beforeEntitiesDeleted(const EntitiesByType& entities) override {
        offered.push_back(entities);
        if (onBeforeDeleted)
            onBeforeDeleted(entities);
    }

    std::function<Entity*(std::int32_t)> factory;
    std::vector<Module*> dependencies;
    std::vector<std::int32_t> requestedCodes;
    std::vector<EntitiesByType> offered;
    std::function<void(const EntitiesByType&)> onBeforeDeleted;

private:
    std::string name_;
};

// Destroys every entity of the Core's table the way a session reset does:
// resetting flag up, id reuse off, then on again.
inline void clearEntityTable() {
    OrmelCore* core = OrmelCore::instance();
    core->setResetting(true);
    core->getDataBase().disableIdReuse();
    core->getDataBase().destroyAllEntities();
    core->getDataBase().enableIdReuse();
    core->setResetting(false);
}

class EntitySession : public ::testing::Test {
protected:
    void SetUp() override {
        clearEntityTable();
        core = OrmelCore::instance();
        core->setSessionFile("");
        Thing::destroyedCount = 0;
        Thing::failRead = false;
        OwningThing::destroyedCount = 0;
    }
    void TearDown() override {
        for (Module* module : registered_)
            core->unregisterModule(module);
        clearEntityTable();
    }

    // Registers a module with the Core for the test's duration.
    void registerModule(Module& module) {
        core->registerModule(&module);
        registered_.push_back(&module);
    }

    DataBase& table() { return core->getDataBase(); }

    OrmelCore* core = nullptr;

private:
    std::vector<Module*> registered_;
};

} // namespace Ormel::Core::Testing
