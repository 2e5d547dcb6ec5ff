#pragma once
// Base of every module object (the Core, Geom, CAD, Scene, ...). A module is a
// property owner whose properties are its settings; it makes the entities of
// its type-code range, has its own section in project files and takes part in
// session resets. Module objects are singletons that register with the Core
// when they are initialised.

#include "Core/Entities/Entity.h"
#include "Core/Entities/PropertiesOwner.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::Core {

class Serializer;
class UnitTestCase;

class Module : public PropertiesOwner {
public:
    Module() = default;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    ~Module() override;

    // The module's name, which also names it in messages.
    std::string getOwnerName() const override;

    // A new, unregistered entity of the module's type-code range, or null.
    virtual Entity* createEntity(std::int32_t typeCode);
    virtual std::string getModuleName() const = 0;
    // The module's own section of a project file; nothing here.
    virtual void writeModule(Serializer& serializer);
    virtual void readModule(Serializer& serializer);
    // Called by the session reset: clear before the entities are destroyed,
    // initialise afterwards when the session is re-initialised.
    virtual void clearSession();
    virtual void initializeSession();
    // Adjustments after a project of an older format version was read.
    virtual void afterRead(std::int32_t formatVersion);
    // Called before entities are deleted, so that the module drops its
    // references to them.
    virtual void beforeEntitiesDeleted(const EntitiesByType& entities);
    // The modules this module depends on; none here.
    virtual std::vector<Module*> getDependencies();
    // The module's compiled-in self-tests, owned by the module; none here.
    virtual std::vector<UnitTestCase*> getUnitTests();
    virtual UnitTestCase* getUnitTest(std::int32_t index);
};

} // namespace Ormel::Core
