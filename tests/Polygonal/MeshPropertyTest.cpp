// Mesh-valued properties: their text form, the texts they refuse, and their
// description.

#include "PolygonalTestSupport.h"

#include "Core/Entities/PropertyPair.h"
#include "Polygonal/Joints/PlaceholderJoint.h"
#include "Polygonal/Mesh/MeshProperty.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

#include <gtest/gtest.h>

namespace Ormel::Polygonal {
namespace {

class MeshPropertyTest : public Testing::MeshSession {};

TEST_F(MeshPropertyTest, TextsNamingMeshesAreReadAndOthersRefused) {
    auto* mesh = new StaticMesh();
    auto* joint = new PlaceholderJoint();
    const std::string id = std::to_string(mesh->getId());
    Mesh* value = nullptr;
    EXPECT_EQ(Mesh::Property::toString(value), "");

    struct Row {
        std::string text;
        bool accepted;
        Mesh* value;
    };
    const Row rows[] = {
        {id, true, mesh},
        {"  000" + id, true, mesh},
        {id + "x", false, mesh},
        {id + " ", false, mesh},
        {"-" + id, false, mesh},
        {std::to_string(joint->getId()), false, mesh},
        {"99999999999", false, mesh},
        {"0", true, nullptr},
        {"", true, nullptr},
        {"4000000", true, nullptr},
    };
    for (const Row& row : rows) {
        value = mesh;
        EXPECT_EQ(Mesh::Property::fromString(row.text, value), row.accepted) << '"' << row.text << '"';
        EXPECT_EQ(value, row.value) << '"' << row.text << '"';
    }
    EXPECT_EQ(Mesh::Property::toString(mesh), id);
    EXPECT_EQ(Mesh::Property::typeCode, 36);
    EXPECT_EQ(Core::secondIntegerOf<Mesh::Property>(), 4041);
}

} // namespace
} // namespace Ormel::Polygonal
