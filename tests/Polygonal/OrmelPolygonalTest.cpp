// The Polygonal module object: its settings, the entity factory reached
// through the Core, and its self-test list.

#include "PolygonalTestSupport.h"

#include "Core/Entities/Entity.h"
#include "Core/Entities/PropertyHandle.h"
#include "Core/Startup/UnitTestCase.h"
#include "Polygonal/Joints/PlaceholderJoint.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace Ormel::Polygonal {
namespace {

class OrmelPolygonalTest : public Testing::MeshSession {};

TEST_F(OrmelPolygonalTest, NamesAndTheTwoAngleSettings) {
    OrmelPolygonal* module = OrmelPolygonal::instance();
    EXPECT_EQ(module->getModuleName(), "Polygonal");
    EXPECT_EQ(module->getOwnerName(), "Polygonal");
    EXPECT_EQ(Core::OrmelCore::instance()->findModule("Polygonal"), module);

    std::vector<Core::PropertyHandle> properties;
    module->listProperties(properties);
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties[0].getName(), "SharpAngle");
    EXPECT_EQ(properties[1].getName(), "FlatAngle");
    for (const Core::PropertyHandle& property : properties) {
        EXPECT_EQ(property.getTypeCode(), 17);
        EXPECT_TRUE(property.isEditable());
        EXPECT_EQ(property.getGroup(), "");
    }
    EXPECT_EQ(properties[0].getDefaultValue(), "45.000000");
    EXPECT_EQ(properties[1].getDefaultValue(), "140.000000");
    EXPECT_EQ(properties[0].getValueAsString(), "45.000000");
    EXPECT_NEAR(module->getFlatAngle(), 140 * std::numbers::pi / 180, 1e-15);

    ASSERT_TRUE(properties[0].setValueAsString("30", false, false));
    EXPECT_NEAR(module->getSharpAngle(), std::numbers::pi / 6, 1e-15);
    EXPECT_FALSE(properties[0].setValueAsString("sharp", false, false));
    EXPECT_NEAR(module->getSharpAngle(), std::numbers::pi / 6, 1e-15);
    ASSERT_TRUE(properties[0].setValueAsString("45", false, false));
}

// Codes the module makes an entity for, through the Core's factory; every
// other code, abstract ones included, gives none.
TEST_F(OrmelPolygonalTest, TheCoreFactoryReachesTheModuleForItsCodes) {
    struct Row {
        std::int32_t code;
        const char* typeName;
    };
    const Row rows[] = {{3999, nullptr},  {4000, nullptr},        {4001, "Vertex"},
                        {4002, "FreeVertex"}, {4003, "Edge"},     {4004, "FreeEdge"},
                        {4005, nullptr},  {4006, "Triangle"},     {4007, "Quadrangle"},
                        {4008, "Tessellation"}, {4013, nullptr},  {4040, "StaticMesh"},
                        {4041, nullptr},  {4045, nullptr},        {4052, nullptr},
                        {4053, "PlaceholderJoint"}, {4057, nullptr}, {4058, nullptr}};
    for (const Row& row : rows) {
        Core::Entity* entity = Core::createEntity(row.code, false);
        if (row.typeName == nullptr) {
            EXPECT_EQ(entity, nullptr) << row.code;
            continue;
        }
        ASSERT_NE(entity, nullptr) << row.code;
        EXPECT_EQ(entity->getTypeName(), row.typeName);
        EXPECT_EQ(entity->getTypeId(), row.code);
        EXPECT_EQ(entity->getId(), 0u);
        entity->destroyIfRequested(Core::Entity::deletion);
    }
    auto* mesh = dynamic_cast<StaticMesh*>(Core::createEntity(4040, false));
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->getVertices().empty());
    EXPECT_EQ(mesh->vertexCount(), 0);
    mesh->destroyIfRequested(Core::Entity::deletion);
    auto* joint = dynamic_cast<PlaceholderJoint*>(Core::createEntity(4053, true));
    ASSERT_NE(joint, nullptr);
    EXPECT_NE(joint->getId(), 0u);
    EXPECT_TRUE(joint->getTransform().isIdentity());
}

TEST_F(OrmelPolygonalTest, TheSelfTestListHoldsTheQuadricConversionCase) {
    OrmelPolygonal* module = OrmelPolygonal::instance();
    const std::vector<Core::UnitTestCase*> tests = module->getUnitTests();
    ASSERT_EQ(tests.size(), 1u);
    EXPECT_EQ(tests[0]->getModuleName(), "Polygonal");
    EXPECT_EQ(tests[0]->getName(), "QuadricMemOptConversion");
    EXPECT_EQ(tests[0]->getDescription(), "Tests if conversion between Quadric and QuadricMemOpt works");
    EXPECT_EQ(tests[0]->getPosition(), 0);
    EXPECT_EQ(module->getUnitTest(0), tests[0]);
    EXPECT_EQ(module->getUnitTest(1), nullptr);
    EXPECT_EQ(module->getUnitTest(-1), nullptr);
    EXPECT_EQ(module->getUnitTests(), tests);
}

} // namespace
} // namespace Ormel::Polygonal
