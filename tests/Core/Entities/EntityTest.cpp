#include "Core/Entities/Entity.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Entities/CloneMap.h"
#include "Core/Undo/UndoRedoManager.h"
#include "Core/Entities/UserProperties.h"

#include "Core/ByteStreamTestSupport.h"
#include "Core/EntityTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Ormel::Core;
using namespace Ormel::Core::Testing;
using Ormel::ExceptionCore;

using EntityTest = EntitySession;

TEST_F(EntityTest, IdPropertyIsListedLastAndReadOnly) {
    auto* thing = new Thing();
    new Thing();
    auto* third = new Thing();
    std::vector<PropertyHandle> list;
    third->listProperties(list);
    ASSERT_FALSE(list.empty());
    const PropertyHandle& id = list.back();
    EXPECT_EQ(id.getName(), "Id");
    EXPECT_EQ(id.getTypeCode(), 7);
    EXPECT_EQ(id.getSecondInteger(), 0);
    EXPECT_FALSE(id.isEditable());
    EXPECT_FALSE(id.isTextStored());
    EXPECT_FALSE(id.isVirtual());
    EXPECT_EQ(id.getGroup(), "");
    EXPECT_EQ(id.getDefaultValue(), "0");
    EXPECT_EQ(id.getOwner(), third);
    EXPECT_EQ(id.getTool(), Entity::Id_Tool_::instance());
    EXPECT_EQ(id.getValueAsString(), "3");

    PropertyHandle handle = thing->getProperty("Id");
    try {
        handle.setValueAsString("9", true, false);
        ADD_FAILURE() << "no exception";
    } catch (const ExceptionCore& e) {
        EXPECT_EQ(e.getMessage(), "the property 'Id' is not editable");
    }
    EXPECT_EQ(thing->getId(), 1u);
    EXPECT_TRUE(thing->hooks.empty());
}

TEST_F(EntityTest, IdVirtualPropertyCopiesTheId) {
    auto* thing = new Thing();
    std::uint32_t big = 3000000000u;
    VirtualProperty* copy = Entity::Id_Tool_::instance()->makeVirtualProperty(&big, false);
    EXPECT_EQ(copy->getName(), "Id");
    EXPECT_EQ(copy->toString(), "3000000000");
    const PropertyHandle handle = copy->makeHandle(thing);
    EXPECT_TRUE(handle.isVirtual());
    EXPECT_EQ(handle.getName(), "Id");
    EXPECT_EQ(handle.getTypeCode(), 7);
    EXPECT_FALSE(handle.isEditable());
    EXPECT_EQ(handle.getDefaultValue(), "0");
    delete copy;
    EXPECT_FALSE(Entity::Id_Tool_::instance()->makeHandle(nullptr, &big, false).isBound());
}

TEST_F(EntityTest, TypeIdentity) {
    Entity base{Entity::Unregistered{}};
    Thing thing{Entity::Unregistered{}};
    EXPECT_EQ(base.getTypeId(), 1);
    EXPECT_EQ(base.getTypeName(), "Entity");
    EXPECT_EQ(base.getOwnerName(), "Entity");
    EXPECT_EQ(thing.getOwnerName(), "Thing");
    struct Case {
        const char* name;
        bool expected;
    };
    for (const Case& c : {Case{"Entity", true}, Case{"Entit", false}, Case{"Entity ", false},
                          Case{"entity", false}, Case{"", false}})
        EXPECT_EQ(base.isTypeName(c.name), c.expected) << '"' << c.name << '"';
    EXPECT_TRUE(base.isKindOf(1));
    EXPECT_FALSE(base.isKindOf(Thing::typeCode));
    EXPECT_TRUE(thing.isKindOf(1));
    EXPECT_TRUE(thing.isKindOf(Thing::typeCode));
    EXPECT_FALSE(thing.isKindOf(OwningThing::typeCode));
    EXPECT_EQ(thing.self(), &thing);
    EXPECT_EQ(thing.asEntity(), &thing);
    EXPECT_FALSE(thing.isGeomEntity());
}

TEST_F(EntityTest, EntityIdLessOrdersNullThenIdsThenAddresses) {
    Thing* things[4];
    for (Thing*& thing : things)
        thing = new Thing(Entity::Unregistered{});
    // Give them ids through the stream reader's path.
    const std::uint32_t ids[] = {5, 7, 0x80000000u, 5};
    for (int i = 0; i < 4; ++i) {
        MemoryStream stream;
        Serializer serializer(&stream);
        serializer.writeUInt32(ids[i]).writeInt32(0).writeUInt32(0);
        things[i]->read(serializer);
    }
    Thing loose1{Entity::Unregistered{}}, loose2{Entity::Unregistered{}};
    const EntityIdLess less;
    EXPECT_TRUE(less(nullptr, things[0]));
    EXPECT_FALSE(less(things[0], nullptr));
    EXPECT_FALSE(less(nullptr, nullptr));
    EXPECT_TRUE(less(things[0], things[1]));
    EXPECT_FALSE(less(things[1], things[0]));
    EXPECT_TRUE(less(things[1], things[2]));  // 2^31 sorts after 7
    EXPECT_FALSE(less(things[0], things[3])); // same id: equivalent
    EXPECT_FALSE(less(things[3], things[0]));
    EXPECT_TRUE(less(&loose1, things[0])); // id 0 first
    EXPECT_NE(less(&loose1, &loose2), less(&loose2, &loose1));
    EXPECT_EQ(less(&loose1, &loose2), std::less<const Entity*>()(&loose1, &loose2));
    EXPECT_FALSE(less(&loose1, &loose1));
    for (Thing* thing : things)
        delete thing; // never entered: the table is left alone
    EXPECT_TRUE(table().listEntities().empty());
}

// An entity class with its own destroyed-listeners.
class Watched : public Thing {
public:
    void destroyIfRequested(const DestroyRequest& request) override {
        DestroyedDispatcher<Watched, Entity>::notifyDestroyed(this);
        Thing::destroyIfRequested(request);
    }
    void addDestroyedListener(Listener* listener) override {
        DestroyedDispatcher<Watched, Entity>::addListener(listener);
    }
    void removeDestroyedListener(Listener* listener) override {
        DestroyedDispatcher<Watched, Entity>::removeListener(listener);
    }
};

struct RecordingListener : DestroyedListener<Entity> {
    RecordingListener(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    void entityDestroyed(Entity* entity) override {
        log.push_back(name + " " + std::to_string(entity->getId()));
        if (onDestroyed)
            onDestroyed();
    }
    std::string name;
    std::vector<std::string>& log;
    std::function<void()> onDestroyed;
};

TEST_F(EntityTest, DestroyedListenersHearTheMostDerivedClassFirst) {
    std::vector<std::string> log;
    RecordingListener ofWatched("watched", log), ofEntity("entity", log), late("late", log);
    auto* watched = new Watched();
    auto* plain = new Thing();
    watched->addDestroyedListener(&ofWatched);
    plain->addDestroyedListener(&ofEntity); // Thing uses the Entity dispatcher
    // A listener may change the listener sets while it is told.
    ofWatched.onDestroyed = [&] {
        watched->removeDestroyedListener(&ofWatched);
        watched->addDestroyedListener(&late);
    };

    watched->destroyIfRequested({false, false, false}); // told, not deleted
    EXPECT_EQ(log, std::vector<std::string>({"watched 1", "entity 1"}));
    EXPECT_EQ(getEntity(1), watched);

    log.clear();
    watched->destroyIfRequested(Entity::deletion);
    EXPECT_EQ(log, std::vector<std::string>({"late 1", "entity 1"}));
    EXPECT_EQ(getEntity(1), nullptr);

    plain->removeDestroyedListener(&ofEntity);
    DestroyedDispatcher<Watched, Entity>::removeListener(&late);
    log.clear();
    plain->destroyIfRequested(Entity::deletion);
    EXPECT_TRUE(log.empty());
    const std::size_t remaining = DestroyedDispatcher<Entity, Entity>::instance()->countListeners();
    EXPECT_EQ(remaining, 0u);
}

TEST_F(EntityTest, MarkModifiedReachesTheSessionOnlyForRegisteredEntitiesOutsideLoading) {
    Thing loose{Entity::Unregistered{}};
    auto* registered = new Thing();
    core->setSessionFile("");
    loose.markModified();
    EXPECT_FALSE(core->isModified());

    core->setLoading(true);
    registered->markModified();
    core->setLoading(false);
    core->setUndoing(true);
    registered->markModified();
    core->setUndoing(false);
    EXPECT_FALSE(core->isModified());

    registered->markModified();
    EXPECT_TRUE(core->isModified());
}

TEST_F(EntityTest, CloningSharesTheCloneOfAnEntityReferencedTwice) {
    Entity base{Entity::Unregistered{}};
    try {
        cloneEntity(&base);
        ADD_FAILURE() << "no exception";
    } catch (const ExceptionCore& e) {
        EXPECT_EQ(e.getMessage(), "Clone function for this type of entity (Entity) is not yet implemented\n");
    }

    auto* shared = new Thing();
    shared->value = 7;
    auto* middle = new Thing();
    middle->references = {shared};
    auto* top = new Thing();
    top->references = {shared, middle, shared};

    CloneMap map;
    auto* copy = static_cast<Thing*>(CloneMap::getOrClone(top, map));
    ASSERT_NE(copy, top);
    ASSERT_EQ(copy->references.size(), 3u);
    auto* sharedCopy = static_cast<Thing*>(copy->references[0]);
    EXPECT_EQ(copy->references[2], sharedCopy);
    EXPECT_EQ(static_cast<Thing*>(copy->references[1])->references[0], sharedCopy);
    EXPECT_EQ(sharedCopy->value, 7);
    EXPECT_NE(sharedCopy->getId(), 0u);
    EXPECT_EQ(map.getClone(shared), sharedCopy);
    EXPECT_EQ(map.getSource(sharedCopy), shared);
    EXPECT_EQ(map.getSourceToClone().size(), 3u);
    EXPECT_EQ(CloneMap::getOrClone(top, map), copy); // asked again: the same clone
    EXPECT_EQ(CloneMap::getOrClone(nullptr, map), nullptr);

    auto* other = static_cast<Thing*>(cloneEntity(top)); // a fresh map: fresh clones
    EXPECT_NE(other, copy);
    EXPECT_NE(other->references[0], sharedCopy);
}

// Each module of a type-code range, with a factory making Things.
class AllModules : public EntitySession {
protected:
    void SetUp() override {
        EntitySession::SetUp();
        for (const char* name :
             {"Track", "CAD", "Polygonal", "CADPolyLink", "Algo", "Material", "Scene", "View"}) {
            modules_.push_back(std::make_unique<FakeModule>(name));
            modules_.back()->factory = [](std::int32_t) { return new Thing(Entity::Unregistered{}); };
        }
        for (auto& module : modules_) {
            if (module->getModuleName() != "Track") // no module of that name exists
                registerModule(*module);
        }
    }
    FakeModule& module(const std::string& name) {
        for (auto& m : modules_) {
            if (m->getModuleName() == name)
                return *m;
        }
        throw std::logic_error(name);
    }
    std::vector<std::unique_ptr<FakeModule>> modules_;
};

using CreateEntityTest = AllModules;

TEST_F(CreateEntityTest, EachTypeCodeRangeGoesToItsModule) {
    struct Case {
        std::int32_t code;
        const char* module; // null: no module is asked and nothing is made
    };
    const Case cases[] = {{0, nullptr},          {1, nullptr},        {1999, nullptr},  {2000, nullptr},
                          {2003, nullptr},       {3000, "CAD"},       {3054, "CAD"},    {3055, nullptr},
                          {4000, "Polygonal"},   {4057, "Polygonal"}, {5027, nullptr},  {6000, "CADPolyLink"},
                          {6001, "CADPolyLink"}, {6002, nullptr},     {8000, "Algo"},   {8107, "Algo"},
                          {11000, "Material"},   {11004, "Material"}, {11005, nullptr}, {12000, "Scene"},
                          {12041, "Scene"},      {12042, nullptr},    {14000, "View"},  {14005, "View"},
                          {14006, nullptr},      {-12000, nullptr}};
    for (const Case& c : cases) {
        for (auto& m : modules_)
            m->requestedCodes.clear();
        Entity* made = createEntity(c.code, false);
        if (c.module == nullptr) {
            EXPECT_EQ(made, nullptr) << c.code;
            for (auto& m : modules_)
                EXPECT_TRUE(m->requestedCodes.empty()) << c.code << " asked " << m->getModuleName();
            continue;
        }
        ASSERT_NE(made, nullptr) << c.code;
        EXPECT_EQ(made->getId(), 0u) << c.code;
        EXPECT_EQ(module(c.module).requestedCodes, std::vector<std::int32_t>({c.code}));
        delete made;
    }
    EXPECT_TRUE(table().listEntities().empty());
}

TEST_F(CreateEntityTest, AssigningAnIdIsNotifiedAsAnIdChange) {
    new Thing(); // 1
    auto* made = static_cast<Thing*>(createEntity(12003, true));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getId(), 2u);
    EXPECT_EQ(getEntity(2), made);
    // The id is still 0 when the change is announced.
    EXPECT_EQ(made->hooks, std::vector<std::string>({"will Id 0", "begin 0", "end 2", "changed Id 2"}));
    // Made without registration, the entity only marks the session modified
    // through the changed notification.
    core->setSessionFile("");
    made = static_cast<Thing*>(createEntity(12003, true));
    EXPECT_TRUE(core->isModified());

    module("Scene").factory = [](std::int32_t) { return nullptr; };
    EXPECT_EQ(createEntity(12003, true), nullptr);
    EXPECT_EQ(table().getCounter(), 3u); // no id taken for nothing
}

// What saveTo wrote, entity by entity: type code, id, value, reference ids.
struct SavedEntity {
    std::uint32_t typeCode;
    std::uint32_t id;
    std::int32_t value;
    std::vector<std::uint32_t> references;
    bool operator==(const SavedEntity&) const = default;
};

std::vector<SavedEntity> parseSaved(MemoryStream& stream) {
    std::vector<SavedEntity> saved;
    Serializer reader(&stream);
    while (!stream.eof()) {
        SavedEntity entity{};
        std::uint32_t count = 0;
        reader.readUInt32(entity.typeCode).readUInt32(entity.id).readInt32(entity.value).readUInt32(count);
        entity.references.assign(count, 0);
        for (std::uint32_t& id : entity.references)
            reader.readUInt32(id);
        saved.push_back(entity);
    }
    return saved;
}

TEST_F(EntityTest, SavingWithReferencesWritesEveryEntityReachedOnceBreadthFirst) {
    auto* a = new Thing(); // 1
    auto* b = new Thing(); // 2
    auto* c = new Thing(); // 3
    auto* d = new Thing(); // 4
    a->value = 10;
    b->value = 20;
    c->value = 30;
    d->value = 40;
    a->references = {b, nullptr, d};
    b->references = {c, a};
    d->references = {b};
    c->references = {d, c};

    struct Previous : Serializer::EntityPtrCallback {
        void onEntity(const Entity*) override { ++calls; }
        int calls = 0;
    } previous;
    MemoryStream stream;
    Serializer writer(&stream);
    writer.setEntityPtrCallback(&previous);
    a->saveTo(writer, true);
    EXPECT_EQ(writer.getEntityPtrCallback(), &previous);
    EXPECT_EQ(previous.calls, 0);
    const std::uint32_t code = Thing::typeCode;
    EXPECT_EQ(
        parseSaved(stream),
        std::vector<SavedEntity>(
            {{code, 1, 10, {2, 0, 4}}, {code, 2, 20, {3, 1}}, {code, 4, 40, {2}}, {code, 3, 30, {4, 3}}}));

    MemoryStream alone;
    Serializer aloneWriter(&alone);
    a->saveTo(aloneWriter, false);
    EXPECT_EQ(parseSaved(alone), std::vector<SavedEntity>({{code, 1, 10, {2, 0, 4}}}));
}

// Writes one Thing record as saveTo does.
MemoryStream streamOf(std::uint32_t typeCode, std::uint32_t id, std::int32_t value,
                      std::int32_t formatVersion) {
    MemoryStream stream;
    Serializer writer(&stream);
    writer.writeUInt32(typeCode).writeUInt32(id).writeInt32(value).writeUInt32(0);
    stream.formatVersion = formatVersion;
    return stream;
}

TEST_F(CreateEntityTest, ReadEntityTranslatesOldMaterialCodes) {
    struct Case {
        std::uint32_t storedCode;
        std::int32_t formatVersion; // -1: the stream carries none
        std::int32_t expectedCode;  // 0: nothing is made
    };
    const Case cases[] = {{5027, 1050899, 11001},  {5020, 1050899, 11002}, {5028, 1000000, 11003},
                          {11002, 1050899, 11002}, {5027, 1050900, 0},     {5027, -1, 0},
                          {12005, 1050899, 12005}};
    for (const Case& c : cases) {
        for (auto& m : modules_)
            m->requestedCodes.clear();
        MemoryStream stream = streamOf(c.storedCode, 77, 5, c.formatVersion);
        Serializer reader(&stream);
        Entity* read = readEntity(reader);
        if (c.expectedCode == 0) {
            EXPECT_EQ(read, nullptr) << c.storedCode << " v" << c.formatVersion;
            continue;
        }
        ASSERT_NE(read, nullptr) << c.storedCode << " v" << c.formatVersion;
        const std::string moduleName = c.expectedCode >= 12000 ? "Scene" : "Material";
        EXPECT_EQ(module(moduleName).requestedCodes, std::vector<std::int32_t>({c.expectedCode}));
        // Without a resolver the entity keeps its stored id, out of the table.
        EXPECT_EQ(read->getId(), 77u);
        EXPECT_EQ(static_cast<Thing*>(read)->value, 5);
        EXPECT_EQ(getEntity(77), nullptr);
        delete read;
    }
}

TEST_F(CreateEntityTest, ReadEntitySuspendsUndoRecordingAndDropsWhatFailsToRead) {
    struct Probe : Thing {
        explicit Probe(std::int32_t* depth) : Thing(Unregistered{}), depth_(depth) {}
        void read(Serializer& serializer) override {
            *depth_ = UndoRedoManager::getThreadDisableDepth();
            Thing::read(serializer);
        }
        std::int32_t* depth_;
    };
    std::int32_t depthDuringRead = -1;
    module("Scene").factory = [&](std::int32_t) { return new Probe(&depthDuringRead); };

    MemoryStream good = streamOf(12000, 4, 1, -1);
    Serializer goodReader(&good);
    delete readEntity(goodReader);
    EXPECT_EQ(depthDuringRead, 1);
    EXPECT_EQ(UndoRedoManager::getThreadDisableDepth(), 0);

    Thing::destroyedCount = 0;
    Thing::failRead = true;
    auto* live = new Thing(); // holds id 1, which the failing read stores
    MemoryStream bad = streamOf(12000, 1, 1, -1);
    Serializer badReader(&bad);
    EXPECT_EQ(readEntity(badReader), nullptr);
    EXPECT_EQ(UndoRedoManager::getThreadDisableDepth(), 0);
    EXPECT_EQ(Thing::destroyedCount, 1);
    EXPECT_EQ(getEntity(1), live);
    Thing::failRead = false;

    MemoryStream truncated = streamOf(12000, 9, 1, -1);
    truncated.bytes.resize(6);
    Serializer truncatedReader(&truncated);
    EXPECT_EQ(readEntity(truncatedReader), nullptr);
    EXPECT_EQ(Thing::destroyedCount, 2);
}

// A Thing that carries custom properties.
class Tagged : public Thing {
public:
    Tagged() { custom_.owner = this; }
    explicit Tagged(Unregistered unregistered) : Thing(unregistered) { custom_.owner = this; }

    const UserPropertiesOwner* getUserPropertiesOwner() const override { return &custom_; }
    UserPropertiesOwner* getUserPropertiesOwner() override { return &custom_; }

private:
    struct Custom : UserPropertiesOwner {
        PropertiesOwner* getOwner() override { return owner; }
        PropertiesOwner* owner = nullptr;
    } custom_;
};

TEST_F(CreateEntityTest, CustomPropertiesAreListedBeforeTheIdAndStreamedAfterIt) {
    auto* tagged = new Tagged();
    tagged->value = 12;
    tagged->getUserPropertiesOwner()->addUserProperty("Colour", 0).setValueAsString("\"red\"", false, false);
    std::vector<PropertyHandle> list;
    tagged->listProperties(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].getName(), "Colour");
    EXPECT_EQ(list[1].getName(), "Id");

    MemoryStream stream;
    Serializer writer(&stream);
    tagged->saveTo(writer, false);
    module("Scene").factory = [](std::int32_t) { return new Tagged(Entity::Unregistered{}); };
    Serializer reader(&stream);
    auto* copy = static_cast<Tagged*>(readEntity(reader));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getId(), tagged->getId());
    EXPECT_EQ(copy->value, 12);
    EXPECT_EQ(copy->getUserPropertiesOwner()->findUserProperty("Colour").getValueAsString(), "\"red\"");
    EXPECT_TRUE(stream.eof());
    delete copy;
}

// A pointer waiting for an entity of the stream being read.
using WaitingPointer = TypedPointerAddress<Entity>;

TEST_F(CreateEntityTest, ReadEntityHandsTheEntityToTheResolver) {
    auto* live = new Thing(); // 1
    Entity* waiting = nullptr;
    Serializer::EntityResolver resolver;
    resolver.pending[40].push_back(new WaitingPointer(&waiting));

    MemoryStream stream = streamOf(12000, 40, 3, -1);
    Serializer reader(&stream);
    reader.setResolver(&resolver);
    Entity* read = readEntity(reader);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getId(), 40u);
    EXPECT_EQ(getEntity(40), read);
    EXPECT_EQ(waiting, read);
    EXPECT_EQ(table().getCounter(), 40u);

    // A stored id held by a live entity is refused: nothing is replaced and
    // the entity read is dropped.
    Thing::destroyedCount = 0;
    MemoryStream clash = streamOf(12000, 1, 3, -1);
    Serializer clashReader(&clash);
    clashReader.setResolver(&resolver);
    EXPECT_EQ(readEntity(clashReader), nullptr);
    EXPECT_EQ(getEntity(1), live);
    EXPECT_EQ(Thing::destroyedCount, 1);
}

TEST_F(EntityTest, RegisterWithFreshIdStoresTheIdInTheEntity) {
    auto* read = new Thing(Entity::Unregistered{});
    EXPECT_EQ(table().registerWithFreshId(read), 1u);
    EXPECT_EQ(read->getId(), 1u);
    EXPECT_EQ(getEntity(1), read);
}

} // namespace
