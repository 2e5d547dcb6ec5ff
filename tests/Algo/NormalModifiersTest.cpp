// The normals and tangents modifiers through their entries: parts that
// have normals are left alone unless overridden, a missing UV channel
// fails its part and keeps the old tangents, and the orientation and
// null-normal repairs of the compact meshes.

#include "AlgoTestSupport.h"

#include "Algo/Modifiers/NormalModifiers.h"
#include "Algo/Module/AlgoInterfaceImpl.h"
#include "Geom/Units.h"
#include "Polygonal/Module/OrmelPolygonal.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

#include <cmath>

namespace Ormel::Algo {
namespace {

using Scene::Occurrence;
using Testing::AlgoSession;

// Two triangles facing +z over the unit square, with these per-vertex
// normals (none when empty) and, when asked, UVs on channel 0 and tangents.
Polygonal::StaticMesh* normalsUnitSquare(const std::vector<Geom::Point3>& normals, bool uvsAndTangents = false) {
    auto* mesh = new Polygonal::StaticMesh();
    mesh->editVertices() = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh->editTriangles() = {{0, 1, 2}, {0, 2, 3}};
    mesh->editNormals() = normals;
    if (uvsAndTangents) {
        mesh->addUVChannel(0);
        mesh->editUVs(0) = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        mesh->editTangents().assign(4, {0, 1, 0, -1});
    }
    mesh->setMergedVertexCount(4);
    return mesh;
}

class NormalModifiers : public AlgoSession {
protected:
    Polygonal::StaticMesh* meshPart(const std::string& name, Polygonal::StaticMesh* mesh) {
        Occurrence* occurrence = child(root(), name);
        new Scene::TessellatedShape(Scene::createPart(occurrence), mesh);
        occurrences.push_back(occurrence);
        return mesh;
    }
    static const Polygonal::Mesh* meshOf(const Occurrence* occurrence) {
        return Scene::asTessellatedShape(partOf(occurrence)->getActiveShape())->getMesh();
    }
    CoreI::List<std::uint32_t> ids(std::initializer_list<std::size_t> indices) const {
        std::vector<std::uint32_t> list;
        for (std::size_t index : indices)
            list.push_back(occurrences[index]->getId());
        return CoreI::List<std::uint32_t>(list);
    }

    std::vector<Occurrence*> occurrences;
};

TEST_F(NormalModifiers, WithoutOverrideOnlyPartsWithoutNormalsGetThem) {
    meshPart("Reversed", normalsUnitSquare(std::vector<Geom::Point3>(4, {0, 0, -1})));
    meshPart("Bare", normalsUnitSquare({}));
    Testing::StatisticsCapture capture;
    const auto statistics =
        capture.run([&] { AlgoI::AlgoInterfaceImpl::createNormals(ids({0, 1}), -1, false, false); });
    // The part that has normals is neither converted nor counted.
    EXPECT_EQ(statistics.at("initialTriangleCount"), "2");
    const auto* reversed = static_cast<const Polygonal::StaticMesh*>(meshOf(occurrences[0]));
    for (const Geom::Point3& normal : reversed->getNormals())
        EXPECT_DOUBLE_EQ(normal.z, -1);
    ASSERT_TRUE(meshOf(occurrences[1])->hasNormals());
    for (const Geom::Point3& normal : static_cast<const Polygonal::StaticMesh*>(meshOf(occurrences[1]))->getNormals())
        EXPECT_NEAR(normal.z, 1, 1e-6);

    AlgoI::AlgoInterfaceImpl::createNormals(ids({0}), -1, true, false);
    reversed = static_cast<const Polygonal::StaticMesh*>(meshOf(occurrences[0]));
    for (const Geom::Point3& normal : reversed->getNormals())
        EXPECT_NEAR(normal.z, 1, 1e-6);
}

TEST_F(NormalModifiers, ANegativeSharpAngleTakesThePolygonalSetting) {
    Core::PropertyHandle setting = Polygonal::OrmelPolygonal::instance()->getProperty("SharpAngle");
    const std::string saved = setting.getValueAsString();
    ASSERT_TRUE(setting.setValueAsString("30", false, false));
    NormalCreationModifier normals({}, -1, true, false);
    TangentCreationModifier tangents({}, Geom::Angle::fromDegrees(-1), 0, true);
    NormalCreationModifier given({}, Geom::Angle::fromDegrees(60), true, false);
    setting.setValueAsString(saved, false, false);
    EXPECT_NEAR(normals.sharpAngle().value, Geom::Angle::fromDegrees(30), 1e-12);
    EXPECT_NEAR(tangents.sharpAngle().value, Geom::Angle::fromDegrees(30), 1e-12);
    EXPECT_NEAR(given.sharpAngle().value, Geom::Angle::fromDegrees(60), 1e-12);
}

// The channel is checked before the old tangents go: the part fails with
// the channel in the message and keeps what it had.
TEST_F(NormalModifiers, AMissingUVChannelFailsThePartAndKeepsItsTangents) {
    meshPart("Textured", normalsUnitSquare(std::vector<Geom::Point3>(4, {0, 0, 1}), true));
    std::string message;
    try {
        AlgoI::AlgoInterfaceImpl::createTangents(ids({0}), -1, 2, true);
    } catch (const Exception& error) {
        message = error.getMessage();
    }
    EXPECT_NE(message.find("texture coordinates on channel 2"), std::string::npos) << message;
    const auto* mesh = static_cast<const Polygonal::StaticMesh*>(meshOf(occurrences[0]));
    ASSERT_TRUE(mesh->hasTangents());
    EXPECT_DOUBLE_EQ(mesh->getTangents()[0].y, 1);
    EXPECT_DOUBLE_EQ(mesh->getTangents()[0].w, -1);

    AlgoI::AlgoInterfaceImpl::createTangents(ids({0}), -1, 0, true);
    mesh = static_cast<const Polygonal::StaticMesh*>(meshOf(occurrences[0]));
    ASSERT_TRUE(mesh->hasTangents());
    EXPECT_NEAR(mesh->getTangents()[0].x, 1, 1e-6);
}

TEST_F(NormalModifiers, CompactNormalsAreOrientedAndRepaired) {
    meshPart("Reversed", normalsUnitSquare(std::vector<Geom::Point3>(4, {0, 0, -1})));
    meshPart("Short", normalsUnitSquare({{0, 0, 0.05}, {0, 0.2, 0}, {0, 0, 0}, {0, 0, 1}}));
    AlgoI::AlgoInterfaceImpl::orientNormals(ids({0}));
    AlgoI::AlgoInterfaceImpl::repairNullNormals(ids({1}));
    for (const Geom::Point3& normal : static_cast<const Polygonal::StaticMesh*>(meshOf(occurrences[0]))->getNormals())
        EXPECT_DOUBLE_EQ(normal.z, 1);
    const std::vector<Geom::Point3>& repaired =
        static_cast<const Polygonal::StaticMesh*>(meshOf(occurrences[1]))->getNormals();
    EXPECT_DOUBLE_EQ(repaired[0].z, 1);
    EXPECT_DOUBLE_EQ(repaired[1].y, 0.2);
    EXPECT_DOUBLE_EQ(repaired[1].z, 0);
    EXPECT_DOUBLE_EQ(repaired[2].z, 1);
}

TEST_F(NormalModifiers, DeletingNormalsLeavesPartsWithoutThemAlone) {
    meshPart("WithNormals", normalsUnitSquare(std::vector<Geom::Point3>(4, {0, 0, 1})));
    meshPart("Bare", normalsUnitSquare({}));
    AlgoI::AlgoInterfaceImpl::deleteNormals(ids({0, 1}));
    EXPECT_FALSE(meshOf(occurrences[0])->hasNormals());
    EXPECT_FALSE(meshOf(occurrences[1])->hasNormals());
    EXPECT_EQ(meshOf(occurrences[1])->triangleCount(), 2);
}

} // namespace
} // namespace Ormel::Algo
