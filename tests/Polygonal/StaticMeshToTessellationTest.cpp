// The compact mesh made editable: shared vertices and edges, corner values
// from the per-vertex arrays, patches, lines and points, polygons that
// cannot be made skipped, and damaged compact meshes refused before anything
// is built (or the partial result destroyed when a later step fails).

#include "PolygonalTestSupport.h"
#include "StaticMeshTestSupport.h"
#include "TessellationTestSupport.h"

#include "Core/ParallelTestSupport.h"
#include "ErrorMessages.h"
#include "Core/Entities/DestroyedDispatcher.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/Fields/VertexValueFields.h"
#include "Polygonal/Attributes/Mapping/IndexMappingAttribute.h"
#include "Polygonal/Attributes/Skin/SkinTessellationAttribute.h"
#include "Polygonal/Joints/PlaceholderJoint.h"
#include "Polygonal/Attributes/Flags/TessellationFlagAttribute.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>

namespace Ormel::Polygonal {
namespace {

// The unit cube's corners c = x + 2y + 4z, its faces counter-clockwise seen
// from outside, with their outward normals.
const std::array<Geom::Point3, 8> cubeCorners = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                                  {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}}};
const std::array<StaticMesh::QuadrangleIndices, 6> cubeFaces = {
    {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}};
const std::array<Geom::Point3, 6> cubeFaceNormals = {
    {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}}};

// The cube as importers store a flat-shaded mesh: four vertices per face,
// each face's normal on its own, the copies of a corner merged into its first
// occurrence.
void makeFlatCube(StaticMesh& mesh) {
    std::map<std::int32_t, std::int32_t> first;
    for (std::size_t f = 0; f < cubeFaces.size(); ++f) {
        StaticMesh::QuadrangleIndices quadrangle{};
        for (std::size_t j = 0; j < 4; ++j) {
            const auto index = static_cast<std::int32_t>(mesh.getVertices().size());
            const std::int32_t corner = cubeFaces[f][j];
            mesh.editVertices().push_back(cubeCorners[static_cast<std::size_t>(corner)]);
            mesh.editNormals().push_back(cubeFaceNormals[f]);
            mesh.editVertexMerged().push_back(first.emplace(corner, index).first->second);
            quadrangle[j] = index;
        }
        mesh.editQuadrangles().push_back(quadrangle);
    }
}

class StaticMeshToTessellation : public Testing::MeshSession {};

TEST_F(StaticMeshToTessellation, AFlatShadedCubeSharesItsCornersAndKeepsNormalsPerCorner) {
    StaticMesh cube;
    makeFlatCube(cube);
    cube.resetChanged();
    Tessellation* mesh = cube.toTessellation();
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    EXPECT_EQ(mesh->vertexCount(), 8);
    EXPECT_EQ(mesh->edgeCount(), 12);
    EXPECT_EQ(mesh->quadrangleCount(), 6);
    EXPECT_EQ(mesh->triangleCount(), 0);
    auto* normals = dynamic_cast<NormalAttribute*>(mesh->getNormalAttribute());
    ASSERT_NE(normals, nullptr);
    EXPECT_EQ(normals->getName(), "Normal");
    // Each quadrangle is one face: its corners are the face's, in order, and
    // read the face's normal, although each corner vertex is shared by three.
    std::int32_t facesSeen = 0;
    for (Polygon* polygon = mesh->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
        for (std::size_t f = 0; f < cubeFaces.size(); ++f) {
            if (polygon->getVertex(0)->position != cubeCorners[static_cast<std::size_t>(cubeFaces[f][0])] ||
                polygon->getVertex(2)->position != cubeCorners[static_cast<std::size_t>(cubeFaces[f][2])])
                continue;
            ++facesSeen;
            for (std::int32_t i = 0; i < 4; ++i) {
                EXPECT_EQ(polygon->getVertex(i)->position, cubeCorners[static_cast<std::size_t>(cubeFaces[f][static_cast<std::size_t>(i)])]);
                EXPECT_EQ(normals->getCornerValue(polygon, i).toPoint3(), cubeFaceNormals[f]) << "face " << f;
            }
        }
    EXPECT_EQ(facesSeen, 6);
    // The compact mesh is only read.
    EXPECT_EQ(cube.getVertices().size(), 24u);
    EXPECT_FALSE(cube.isChanged());
}

TEST_F(StaticMeshToTessellation, CornerValuesLinesPointsAndPatchesComeAcross) {
    StaticMesh strip;
    Testing::makeStrip(strip, 2); // triangles (0, 1, 2), (2, 1, 3)
    strip.editVertices().push_back({9, 9, 9}); // used by no polygon
    strip.editNormals().push_back({0, 0, 1});
    strip.editUVs(0).push_back({0, 0});
    strip.editVertexColors().push_back({0, 0, 0, 1});
    strip.editVertexColors()[3] = {0.25, 0.5, 0.75, 0.5};
    strip.editUVs(0)[3] = {0.1, 0.3};
    strip.editLinesVertices() = {{0, 0, 5}, {1, 0, 5}, {2, 0, 5}, {3, 0, 5}};
    strip.editLines() = {{0, 1, 2}, {3}, {}};
    strip.editPoints() = {{7, 0, 0}, {8, 0, 0}};
    strip.editPointsColors() = {{1, 0.5, 0}};
    Testing::addRange(strip, nullptr, 0, 1).externalId = 7; // a patch
    Testing::addRange(strip, nullptr, 1, 1);                // nothing to keep: no patch

    Tessellation* mesh = strip.toTessellation();
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    EXPECT_EQ(mesh->triangleCount(), 2);
    EXPECT_EQ(mesh->edgeCount(), 5);
    // Four strip vertices and the three line vertices a segment uses.
    EXPECT_EQ(mesh->vertexCount(), 4 + 3);
    EXPECT_EQ(mesh->lineSegmentCount(), 2);
    EXPECT_EQ(mesh->freeVertexCount(), 2);

    // The first polygon listed is the last made: (2, 1, 3).
    Polygon* second = mesh->getPolygons().first();
    ASSERT_EQ(second->getVertex(2)->position, Geom::Point3(1, 1, 0));
    auto* colours = dynamic_cast<VertexColorAttribute*>(mesh->getVertexColorAttribute());
    auto* uvs = mesh->getTextureCoordinatesAttribute(0);
    ASSERT_NE(colours, nullptr);
    ASSERT_NE(uvs, nullptr);
    const CompatibleColor colour = colours->getCornerValue(second, 2);
    EXPECT_EQ(colour.r, 0.25);
    EXPECT_EQ(colour.a, 0.5);
    // Narrowed to floats.
    EXPECT_EQ(uvs->getCornerValue(second, 2).u, 0.1f);
    EXPECT_EQ(uvs->getCornerValue(second, 2).v, 0.3f);

    const auto patches = mesh->getAttributesOfType(TypeCode::ColoredPatchAttribute);
    ASSERT_EQ(patches.size(), 1u);
    auto* patch = dynamic_cast<TessellationFlagAttribute*>(patches[0]);
    EXPECT_TRUE(patch->isFlagged(second->getNext()));
    EXPECT_FALSE(patch->isFlagged(second));

    auto* pointColours = dynamic_cast<FreeVertexColorAttribute*>(mesh->getFreeVertexColorAttribute());
    ASSERT_NE(pointColours, nullptr);
    // The first point has a colour, the second none (the default).
    for (FreeVertex* point = mesh->getFreeVertices().first(); point != nullptr; point = point->getNext())
        EXPECT_EQ(pointColours->getValue(point).g, point->position.x == 7 ? 0.5 : 0) << point->position.x;
}

TEST_F(StaticMeshToTessellation, ARepeatedCornerSkipsItsPolygonAndLogsWhy) {
    StaticMesh mesh;
    mesh.editVertices() = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    mesh.editTriangles() = {{0, 0, 1}, {1, 3, 2}};
    Testing::addRange(mesh, nullptr, 0, 2).externalId = 3;
    Core::Testing::ConsoleCapture console;
    Tessellation* result = mesh.toTessellation();
    EXPECT_TRUE(console.contains("invalid polygon"));
    EXPECT_EQ(result->triangleCount(), 1);
    EXPECT_EQ(result->vertexCount(), 3);
    EXPECT_EQ(Testing::checkTessellation(*result), "");
    // The range flags the triangle that was made.
    auto* patch = dynamic_cast<TessellationFlagAttribute*>(result->getAttributesOfType(TypeCode::ColoredPatchAttribute)[0]);
    EXPECT_EQ(patch->getFlaggedElements().size(), 1u);
}

// Counts the tessellations destroyed while it listens.
struct DestroyedTessellations : Core::DestroyedListener<Core::Entity> {
    using Dispatcher = Core::DestroyedDispatcher<Tessellation, Core::Entity>;
    DestroyedTessellations() { Dispatcher::addListener(this); }
    ~DestroyedTessellations() override { Dispatcher::removeListener(this); }
    void entityDestroyed(Core::Entity*) override { ++count; }
    int count = 0;
};

TEST_F(StaticMeshToTessellation, DamagedMeshesAreRefusedNamingTheField) {
    const std::vector<std::pair<std::function<void(StaticMesh&)>, std::string>> cases = {
        {[](StaticMesh& m) { m.editTriangles()[0][2] = 4; }, "invalid static mesh: triangles: vertex index outside the vertices"},
        {[](StaticMesh& m) { Testing::addRange(m, nullptr, 1, 2); }, "invalid static mesh: dressedPolys: range outside the polygons"},
        {[](StaticMesh& m) { m.editNormals().pop_back(); }, "invalid static mesh: normals: not one per vertex"},
        {[](StaticMesh& m) { m.editVertexMerged()[2] = 5; }, "invalid static mesh: vertexMerged: entry after its own vertex"},
        {[](StaticMesh& m) { m.editLines() = {{0, 3}}; }, "invalid static mesh: lines: index outside the line vertices"},
    };
    for (const auto& [damage, message] : cases) {
        StaticMesh mesh;
        Testing::makeStrip(mesh, 2);
        mesh.editVertexMerged() = {0, 1, 2, 3};
        mesh.editLinesVertices() = {{0, 0, 1}, {1, 0, 1}};
        damage(mesh);
        DestroyedTessellations destroyed;
        EXPECT_EQ(Tests::messageOf<ExceptionPolygonal>([&] { mesh.toTessellation(); }), message);
        // Refused before anything was built.
        EXPECT_EQ(destroyed.count, 0) << message;
    }
}

TEST_F(StaticMeshToTessellation, AFailureAfterTheStartDestroysWhatWasBuilt) {
    StaticMesh mesh;
    Testing::makeStrip(mesh, 2);
    mesh.editLinesVertices() = {{0, 0, 1}, {1, 0, 1}};
    mesh.editLines() = {{0, 1}, {1, 1}};
    DestroyedTessellations destroyed;
    EXPECT_EQ(Tests::messageOf<ExceptionPolygonal>([&] { mesh.toTessellation(); }), "vertex1 == vertex2");
    EXPECT_EQ(destroyed.count, 1);
}

TEST_F(StaticMeshToTessellation, SkinningAndTheIndexMappingComeAcross) {
    StaticMesh mesh;
    mesh.editVertices() = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 0}};
    mesh.editVertexMerged() = {0, 1, 2, 3, 0};
    mesh.editTriangles() = {{4, 1, 2}};
    mesh.editQuadrangles() = {{0, 1, 3, 2}};
    auto* hip = new PlaceholderJoint();
    auto* knee = new PlaceholderJoint();
    mesh.addJoint(hip, Geom::Matrix4(), false);
    mesh.addJoint(knee, Geom::Matrix4(), false);
    mesh.editJointIndices() = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}};
    using W = Geom::Vector4F;
    mesh.editJointWeights() = {W(1.0f, 0.0f, 0.0f, 0.0f), W(0.5f, 0.5f, 0.0f, 0.0f), W(1.0f, 0.0f, 0.0f, 0.0f),
                               W(1.0f, 0.0f, 0.0f, 0.0f), W(1.0f, 0.0f, 0.0f, 0.0f)};
    Tessellation* result = mesh.toTessellation(true);
    EXPECT_EQ(result->vertexCount(), 4);
    auto* skin = dynamic_cast<SkinTessellationAttribute*>(result->getSkinAttribute());
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->getJoints(), (std::vector<IJoint*>{hip, knee}));
    // The triangle's corner 0 is the copy of vertex 0: the original's
    // influences, not the copy's.
    Polygon* triangle = nullptr;
    Polygon* quadrangle = nullptr;
    for (Polygon* polygon = result->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
        (polygon->isTriangle() ? triangle : quadrangle) = polygon;
    ASSERT_NE(triangle, nullptr);
    ASSERT_NE(quadrangle, nullptr);
    EXPECT_EQ(triangle->getVertex(0), quadrangle->getVertex(0));
    EXPECT_EQ(skin->getJointRecord(triangle->getVertex(0))->jointIndices[0], 1u);
    EXPECT_EQ(skin->getJointRecord(triangle->getVertex(1))->weights.y, 0.5f);
    auto* mapping = dynamic_cast<IndexMappingAttribute*>(result->findAttributeOfExactType(TypeCode::IndexMappingAttribute));
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(mapping->getIndex(triangle), 0);
    EXPECT_EQ(mapping->getIndex(quadrangle), 0);
}

} // namespace
} // namespace Ormel::Polygonal
