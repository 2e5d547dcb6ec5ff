#include "Polygonal/Module/OrmelPolygonal.h"

#include "Core/OrmelCore.h"
#include "Polygonal/Module/EntityFactory.h"
#include "Polygonal/Module/SelfTests.h"

namespace Ormel::Polygonal {

OrmelPolygonal::OrmelPolygonal() : sharpAngle_(defaultSharpAngle()), flatAngle_(defaultFlatAngle()) {}

OrmelPolygonal::~OrmelPolygonal() = default;

Geom::Angle OrmelPolygonal::defaultSharpAngle() {
    return Geom::Angle{Geom::Angle::fromDegrees(45.0)};
}

Geom::Angle OrmelPolygonal::defaultFlatAngle() {
    return Geom::Angle{Geom::Angle::fromDegrees(140.0)};
}

std::string OrmelPolygonal::getModuleName() const {
    return "Polygonal";
}

std::string OrmelPolygonal::getOwnerName() const {
    return "Polygonal";
}

void OrmelPolygonal::listProperties(std::vector<Core::PropertyHandle>& list) {
    Module::listProperties(list);
    list.push_back(SharpAngle_Tool_::handle(this, &sharpAngle_));
    list.push_back(FlatAngle_Tool_::handle(this, &flatAngle_));
}

Core::Entity* OrmelPolygonal::createEntity(std::int32_t typeCode) {
    return createPolygonalEntity(typeCode);
}

std::vector<Core::UnitTestCase*> OrmelPolygonal::getUnitTests() {
    if (unitTests_.empty())
        unitTests_ = makeSelfTests();
    std::vector<Core::UnitTestCase*> tests;
    for (const auto& test : unitTests_)
        tests.push_back(test.get());
    return tests;
}

Core::UnitTestCase* OrmelPolygonal::getUnitTest(std::int32_t index) {
    const std::vector<Core::UnitTestCase*> tests = getUnitTests();
    if (index < 0 || static_cast<std::size_t>(index) >= tests.size())
        return nullptr;
    return tests[static_cast<std::size_t>(index)];
}

void OrmelPolygonal::initialize() {
    Core::OrmelCore::instance()->registerModule(this);
}

void OrmelPolygonal::finalize() {
    if (Core::OrmelCore* core = Core::OrmelCore::existingInstance())
        core->unregisterModule(this);
}

} // namespace Ormel::Polygonal
