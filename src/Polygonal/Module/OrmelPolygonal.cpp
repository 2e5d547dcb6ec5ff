#include "Polygonal/Module/OrmelPolygonal.h"

#include "Core/OrmelCore.h"
#include "Polygonal/Module/EntityFactory.h"
#include "Polygonal/Module/SelfTests.h"

#include <utility>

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

namespace {

const std::pair<const char*, std::int32_t> scriptingTypeNames[] = {
    {"Polygonal.Edge", 4003},
    {"Polygonal.Element", 4000},
    {"Polygonal.Joint", 4052},
    {"Polygonal.Mesh", 4041},
    {"Polygonal.Patch", 4020},
    {"Polygonal.PlaceholderJoint", 4053},
    {"Polygonal.Polygon", 4005},
    {"Polygonal.StaticMesh", 4040},
    {"Polygonal.Tessellation", 4008},
    {"Polygonal.TessellationAttribute", 4009},
    {"Polygonal.UVCoord", 4035},
    {"Polygonal.Vertex", 4001},
};

} // namespace

void OrmelPolygonal::initialize() {
    Core::OrmelCore::instance()->registerModule(this);
    // The scripting names of this module's entity types.
    for (const auto& [name, code] : scriptingTypeNames)
        Core::OrmelCore::instance()->registerTypeName(name, code);
}

void OrmelPolygonal::finalize() {
    if (Core::OrmelCore* core = Core::OrmelCore::existingInstance())
        core->unregisterModule(this);
}

} // namespace Ormel::Polygonal
