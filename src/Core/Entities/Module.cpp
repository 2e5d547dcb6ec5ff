#include "Core/Entities/Module.h"

namespace Ormel::Core {

Module::~Module() = default;

std::string Module::getOwnerName() const {
    return getModuleName();
}

Entity* Module::createEntity(std::int32_t /*typeCode*/) {
    return nullptr;
}

void Module::writeModule(Serializer& /*serializer*/) {}

void Module::readModule(Serializer& /*serializer*/) {}

void Module::clearSession() {}

void Module::initializeSession() {}

void Module::afterRead(std::int32_t /*formatVersion*/) {}

void Module::beforeEntitiesDeleted(const EntitiesByType& /*entities*/) {}

std::vector<Module*> Module::getDependencies() {
    return {};
}

std::vector<UnitTestCase*> Module::getUnitTests() {
    return {};
}

UnitTestCase* Module::getUnitTest(std::int32_t /*index*/) {
    return nullptr;
}

} // namespace Ormel::Core
