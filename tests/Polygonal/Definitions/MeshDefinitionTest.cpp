// Mesh definitions against static meshes: what a definition makes, what is
// read back, the checks that refuse a faulty definition before any mesh
// exists, and the journal texts of the polygonal values.

#include "../PolygonalTestSupport.h"
#include "ErrorMessages.h"

#include "Core/CoreI/Exception.h"
#include "Core/Entities/EntityTable.h"
#include "Polygonal/Definitions/PolygonalInterfaceUtils.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Joints/PlaceholderJoint.h"
#include "Polygonal/PolygonalI/Impl.h"
#include "Polygonal/PolygonalI/JournalTexts.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <functional>
#include <vector>

namespace Ormel::PolygonalI {
namespace {

using Polygonal::StaticMesh;

template <class T> CoreI::List<T> listOf(std::initializer_list<T> values) {
    return CoreI::List<T>(values);
}

std::vector<std::int32_t> ints(const CoreI::List<std::int32_t>& list) {
    return {list.begin(), list.end()};
}

// The unit square as two triangles with normals, one UV channel and
// colours: the definition the scripts exchange first.
MeshDefinition square() {
    MeshDefinition d;
    d.vertices = listOf<GeomI::Point3>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    d.normals = listOf<GeomI::Point3>({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    d.uvChannels = listOf<std::int32_t>({2});
    d.uvs = listOf<GeomI::Point2List>({listOf<GeomI::Point2>({{0, 0}, {1, 0}, {1, 1}, {0, 1}})});
    d.vertexColors = listOf<CoreI::ColorAlpha>({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0.5}});
    d.triangles = listOf<std::int32_t>({0, 1, 2, 0, 2, 3});
    return d;
}

class MeshDefinitionTest : public Polygonal::Testing::MeshSession {
protected:
    std::uint32_t entityCount() const {
        return static_cast<std::uint32_t>(Core::OrmelCore::instance()->getDataBase().listEntities().size());
    }
    static StaticMesh& meshOf(std::uint32_t id) { return *dynamic_cast<StaticMesh*>(Core::getEntity(id)); }
};

TEST_F(MeshDefinitionTest, SquareReadsBackAsItWasGiven) {
    const MeshDefinition given = square();
    const std::uint32_t id = Impl::createMeshFromDefinition(given);
    const StaticMesh& mesh = meshOf(id);
    EXPECT_EQ(mesh.triangleCount(), 2);
    EXPECT_EQ(mesh.getMergedVertexCount(), 4);
    EXPECT_EQ(mesh.getUVArray(2).size(), 4u);

    const MeshDefinition back = Impl::getMeshDefinition(id);
    EXPECT_EQ(back.id, id);
    EXPECT_EQ(toString(back), toString([&] {
                  MeshDefinition expected = square();
                  expected.id = id;
                  return expected;
              }()));
}

TEST_F(MeshDefinitionTest, ArraysAreStoredAsTheStaticMeshKeepsThem) {
    MeshDefinition d = square();
    d.vertexMerged = listOf<std::int32_t>({0, 1, 2, 0});
    d.triangles = listOf<std::int32_t>({0, 1, 2, 0, 2, 3, 1}); // the seventh index is no triangle
    d.curvatures =
        listOf<GeomI::Curvatures>({{1, 2, {}, {}}, {1, 2, {}, {}}, {1, 2, {}, {}}, {1, 2, {}, {}}});
    d.linesVertices =
        listOf<GeomI::Point3>({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}});
    d.lines = listOf<StylizedLine>({
        {listOf<std::int32_t>({0, 1, 1, 2, 5, 6}), 2.5, 1, 7, {0.5, 0.5, 0.5, 1}, 9},
        {listOf<std::int32_t>({3, 3}), 0, 0, 0, {}, 0},
        {listOf<std::int32_t>({4}), 0, 0, 0, {}, 0},
        {listOf<std::int32_t>({0, 1, 2}), 0, 0, 0, {}, 0},
    });
    d.points = listOf<GeomI::Point3>({{9, 9, 9}});
    d.pointsColors = listOf<GeomI::Point3>({{0.25, 0.5, 1}});
    const std::uint32_t id = Impl::createMeshFromDefinition(d);
    const StaticMesh& mesh = meshOf(id);
    EXPECT_EQ(mesh.triangleCount(), 2);
    EXPECT_EQ(mesh.getMergedVertexCount(), 3);
    // [0, 1, 1, 2, 5, 6] chains into [0, 1, 2] and [5, 6]; [3, 3] is one
    // polyline; a single index makes none; the unpaired 2 of [0, 1, 2] is
    // dropped rather than joined to 0.
    const std::vector<StaticMesh::Polyline> expectedPolylines{{0, 1, 2}, {5, 6}, {3, 3}, {0, 1}};
    EXPECT_EQ(mesh.getLines(), expectedPolylines);

    const MeshDefinition back = Impl::getMeshDefinition(id);
    EXPECT_TRUE(back.curvatures.empty());
    EXPECT_EQ(ints(back.triangles), (std::vector<std::int32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(ints(back.vertexMerged), (std::vector<std::int32_t>{0, 1, 2, 0}));
    ASSERT_EQ(back.lines.size(), 4u);
    EXPECT_EQ(ints(back.lines[0].lines), (std::vector<std::int32_t>{0, 1, 1, 2, 5, 6}));
    EXPECT_EQ(ints(back.lines[1].lines), (std::vector<std::int32_t>{3, 3}));
    EXPECT_TRUE(back.lines[2].lines.empty());
    EXPECT_EQ(ints(back.lines[3].lines), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(toString(back.lines[0]),
              "StylizedLine([0, 1, 1, 2, 5, 6], 2.500000, polygonal.StyleType.STIPPLE, 7, "
              "ColorAlpha(0.500000, 0.500000, 0.500000, 1.000000), 9)");
    ASSERT_EQ(back.pointsColors.size(), 1u);
    EXPECT_EQ(back.pointsColors[0].toString(), "Point3(0.250000, 0.500000, 1.000000)");
}

TEST_F(MeshDefinitionTest, SkinningKeepsJointsMatricesAndFloatWeights) {
    const CoreI::List<std::uint32_t> joints = Impl::createJointPlaceholders(listOf<std::uint64_t>({5}), {});
    MeshDefinition d = square();
    // The second entry names no joint: an empty entry that reads back as 0.
    d.joints = listOf<std::uint32_t>({joints[0], 0});
    GeomI::Matrix4 shift{{{1, 0, 0, 3}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    d.inverseBindMatrices = listOf<GeomI::Matrix4>({shift, shift});
    d.jointWeights = listOf<GeomI::Point4>({{0.1, 0.9, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}});
    d.jointIndices = listOf<GeomI::Vector4I>({{0, 1, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}});
    const std::uint32_t id = Impl::createMeshFromDefinition(d);
    EXPECT_EQ(meshOf(id).getFollowedJoints().size(), 1u);
    const MeshDefinition back = Impl::getMeshDefinition(id);
    EXPECT_EQ(Core::InterfaceLogger::formatUIntList(back.joints), "[" + std::to_string(joints[0]) + ", 0]");
    EXPECT_EQ(back.jointWeights[0].x, 0.10000000149011612);
    EXPECT_EQ(back.inverseBindMatrices[1][0][3], 3.0);
    EXPECT_EQ(back.jointIndices[2].toString(), "Vector4I(1, 1, 1, 1)");
}

TEST_F(MeshDefinitionTest, FaultyDefinitionsAreRefusedBeforeAnyMeshExists) {
    struct Case {
        std::function<void(MeshDefinition&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {[](MeshDefinition& d) {
             d.normals = listOf<GeomI::Point3>({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
         },
         "invalid mesh definition: normals: 3 entries for 4 vertices"},
        {[](MeshDefinition& d) { d.triangles[5] = 4; },
         "invalid mesh definition: triangles[5]: index 4 for 4 vertices"},
        {[](MeshDefinition& d) {
             d.uvChannels = listOf<std::int32_t>({0, 0});
             d.uvs = listOf<GeomI::Point2List>({{}, {}});
         },
         "invalid mesh definition: uvChannels[1]: channel 0 listed twice"},
        {[](MeshDefinition& d) { d.uvChannels[0] = 5000; },
         "invalid mesh definition: uvChannels[0]: channel 5000 outside 0-1023"},
        {[](MeshDefinition& d) { d.uvChannels[0] = -1; },
         "invalid mesh definition: uvChannels[0]: channel -1 outside 0-1023"},
        {[](MeshDefinition& d) {
             d.uvChannels = listOf<std::int32_t>({0, 1});
         },
         "invalid mesh definition: uvs: 1 lists for 2 channels"},
        {[](MeshDefinition& d) {
             d.quadrangles = listOf<std::int32_t>({0, 1, 2, -1});
         },
         "invalid mesh definition: quadrangles[3]: index -1 for 4 vertices"},
        {[](MeshDefinition& d) {
             d.vertexMerged = listOf<std::int32_t>({0, 2, 2, 3});
         },
         "invalid mesh definition: vertexMerged[1]: vertex 2 is not an earlier or the same vertex"},
        {[](MeshDefinition& d) {
             d.dressedPolys = listOf<DressedPoly>({{0, 1, 2, 0, 0, 0}});
         },
         "invalid mesh definition: dressedPolys[0]: 2 triangles from 1 for 2 triangles"},
        {[](MeshDefinition& d) {
             d.lines = listOf<StylizedLine>({{listOf<std::int32_t>({0, 1}), 0, 0, 0, {}, 0}});
         },
         "invalid mesh definition: lines[0].lines[0]: index 0 for 0 line vertices"},
        {[](MeshDefinition& d) {
             d.points = listOf<GeomI::Point3>({{}});
             d.pointsColors = listOf<GeomI::Point3>({{}, {}});
         },
         "invalid mesh definition: pointsColors: 2 entries for 1 points"},
        {[](MeshDefinition& d) { d.joints = listOf<std::uint32_t>({0}); },
         "invalid mesh definition: inverseBindMatrices: 0 entries for 1 joints"},
        {[](MeshDefinition& d) {
             d.joints = listOf<std::uint32_t>({0, 0});
             d.inverseBindMatrices.allocate(2);
             d.jointIndices =
                 listOf<GeomI::Vector4I>({{0, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
         },
         "invalid mesh definition: jointIndices[1]: joint index 3 for 2 joints"},
    };
    for (const Case& c : cases) {
        MeshDefinition d = square();
        c.spoil(d);
        const std::uint32_t before = entityCount();
        EXPECT_EQ(Tests::messageOf([&] { Impl::createMeshFromDefinition(d); }), c.message);
        EXPECT_EQ(Tests::messageOf([&] {
                      Impl::createMeshesFromDefinitions(listOf<MeshDefinition>({square(), d}));
                  }),
                  c.message);
        EXPECT_EQ(entityCount(), before) << c.message;
    }
}

TEST_F(MeshDefinitionTest, EmptyDefinitionMakesAnEmptyMesh) {
    const std::uint32_t id = Impl::createMeshFromDefinition(MeshDefinition{});
    EXPECT_EQ(meshOf(id).vertexCount(), 0);
    EXPECT_EQ(meshOf(id).getMergedVertexCount(), 0);
    EXPECT_EQ(toString(Impl::getMeshDefinition(id)),
              "MeshDefinition(" + std::to_string(id) +
                  ", [], [], [], [], [], [], [], [], [], [], [], [], [], [], [], [], [], [], [])");
}

TEST_F(MeshDefinitionTest, ReadingNamesTheMeshOrFails) {
    auto* tessellation = new Polygonal::Tessellation();
    Polygonal::Vertex* vertex = Polygonal::Tessellation::createVertex(tessellation, {0, 0, 0});
    EXPECT_EQ(Tests::messageOf([] { Impl::getMeshDefinition(0); }), "invalid mesh");
    EXPECT_EQ(Tests::messageOf([&] { Impl::getMeshDefinition(vertex->getId()); }), "unhandled type of mesh");
    const std::uint32_t id = Impl::createMeshFromDefinition(square());
    const CoreI::List<MeshDefinition> definitions =
        Impl::getMeshDefinitions(listOf<std::uint32_t>({id, vertex->getId(), 0}));
    ASSERT_EQ(definitions.size(), 3u);
    EXPECT_EQ(definitions[0].id, id);
    EXPECT_EQ(definitions[0].vertices.size(), 4u);
    EXPECT_EQ(toString(definitions[1]), toString(MeshDefinition{}));
    EXPECT_EQ(toString(definitions[2]), toString(MeshDefinition{}));
    // The journalled entry hands the engine's message to the script.
    EXPECT_EQ(Tests::messageOf<CoreI::Exception>([] { PolygonalI::getMeshDefinition(0); }), "invalid mesh");
}

TEST_F(MeshDefinitionTest, ATessellationIsReadThroughATemporaryCompactMesh) {
    auto* tessellation = new Polygonal::Tessellation();
    Polygonal::Vertex* a = Polygonal::Tessellation::createVertex(tessellation, {0, 0, 0});
    Polygonal::Vertex* b = Polygonal::Tessellation::createVertex(tessellation, {2, 0, 0});
    Polygonal::Vertex* c = Polygonal::Tessellation::createVertex(tessellation, {0, 3, 0});
    Polygonal::Tessellation::createTriangle(tessellation, a, b, c);
    const std::uint32_t before = entityCount();
    for (int read = 0; read < 2; ++read) {
        const MeshDefinition definition = Impl::getMeshDefinition(tessellation->getId());
        // The tessellation's id, not the temporary's, which is gone.
        EXPECT_EQ(definition.id, tessellation->getId());
        EXPECT_EQ(ints(definition.triangles), (std::vector<std::int32_t>{0, 1, 2}));
        ASSERT_EQ(definition.vertices.size(), 3u);
        EXPECT_EQ(definition.vertices[1].x, 2.0);
        EXPECT_EQ(definition.vertices[2].y, 3.0);
        EXPECT_EQ(entityCount(), before);
    }
    EXPECT_EQ(tessellation->triangleCount(), 1);
}

TEST_F(MeshDefinitionTest, JointPlaceholdersKeepTheirValuesAndMatrices) {
    GeomI::Matrix4 shift{{{1, 0, 0, 7}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    const CoreI::List<std::uint32_t> joints = Impl::createJointPlaceholders(
        listOf<std::uint64_t>({10, 1ull << 40, 3}), listOf<GeomI::Matrix4>({shift}));
    ASSERT_EQ(joints.size(), 3u);
    const auto* first = dynamic_cast<Polygonal::PlaceholderJoint*>(Core::getEntity(joints[0]));
    const auto* last = dynamic_cast<Polygonal::PlaceholderJoint*>(Core::getEntity(joints[2]));
    ASSERT_TRUE(first != nullptr && last != nullptr);
    EXPECT_EQ(first->getTransform()(0, 3), 7.0);
    EXPECT_EQ(last->getTransform()(0, 3), 0.0);
    EXPECT_EQ(last->getTransform()(2, 2), 1.0);
    const CoreI::List<std::uint64_t> data =
        Impl::getJointPlaceholders(listOf<std::uint32_t>({joints[1], 0, joints[0]}));
    EXPECT_EQ(toString(data), "[1099511627776, 4294967295, 10]");
    EXPECT_TRUE(Impl::createJointPlaceholders({}, {}).empty());
}

TEST(PolygonalJournalTexts, MasksStructuresAndEnumerations) {
    EXPECT_EQ(
        topologyCategoryMaskText(7, 15),
        "TopologyCategoryMask(polygonal.TopologyDimensionMask.ALL, polygonal.TopologyConnectivityMask.ALL)");
    EXPECT_EQ(topologyCategoryMaskText(4, 6), "TopologyCategoryMask(polygonal.TopologyDimensionMask.FACE, "
                                              "polygonal.TopologyConnectivityMask.BOUNDARY_NONMANIFOLD)");
    for (std::int32_t connectivity : {3, 12, -1})
        EXPECT_EQ(Tests::messageOf([&] { topologyCategoryMaskText(7, connectivity); }),
                  "invalid value " + std::to_string(connectivity) +
                      " for enum type Polygonal.TopologyConnectivityMask");
    for (std::int32_t dimension : {3, 5, 6, -4})
        EXPECT_EQ(Tests::messageOf([&] { topologyCategoryMaskText(dimension, 15); }),
                  "invalid value " + std::to_string(dimension) +
                      " for enum type Polygonal.TopologyDimensionMask");
    // With both wrong, the connectivity is the one reported.
    EXPECT_EQ(Tests::messageOf([] { topologyCategoryMaskText(3, 12); }),
              "invalid value 12 for enum type Polygonal.TopologyConnectivityMask");
    EXPECT_EQ(toString(DressedPoly{12, 0, 10, 0, 0, 7}), "DressedPoly(12, 0, 10, 0, 0, 7)");
    StylizedLine stipple;
    stipple.type = 2;
    EXPECT_EQ(Tests::messageOf([&] { toString(stipple); }),
              "invalid value 2 for enum type Polygonal.StyleType");
    EXPECT_EQ(
        toString(MeshDefinition{}),
        "MeshDefinition(0, [], [], [], [], [], [], [], [], [], [], [], [], [], [], [], [], [], [], [])");
}

} // namespace
} // namespace Ormel::PolygonalI
