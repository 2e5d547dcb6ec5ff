// Deleting polygons, patches and selections from a static mesh: what is left
// is compacted, ranges renumbered, storage records told, and after every
// case the mesh keeps its rules (aligned arrays, ranges inside, the right
// mergedVertexCount).

#include "PolygonalTestSupport.h"
#include "StaticMeshTestSupport.h"

#include "Polygonal/Attributes/Patches/PatchAttribute.h"
#include "Polygonal/Module/TypeCodes.h"
#include "Polygonal/StaticMesh/StaticMeshSelection.h"

#include <gtest/gtest.h>

#include <functional>

namespace Ormel::Polygonal {
namespace {

using Indices = std::vector<std::int32_t>;
using Triangles = std::vector<StaticMesh::TriangleIndices>;

class StaticMeshDeletionTest : public Testing::MeshSession {
protected:
    // Vertices 0-5 along x, vertex 1 merged into 0; triangles (0, 2, 3) and
    // (1, 4, 5); skinned; one range over both.
    static void mergedPair(StaticMesh& mesh) {
        for (int i = 0; i < 6; ++i)
            mesh.editVertices().push_back({static_cast<double>(i), 0, 0});
        mesh.editVertexMerged() = {0, 0, 2, 3, 4, 5};
        mesh.setMergedVertexCount(5);
        mesh.editTriangles() = {{0, 2, 3}, {1, 4, 5}};
        mesh.editNormals().assign(6, {0, 0, 1});
        mesh.editJointWeights().assign(6, {1.f, 0.f, 0.f, 0.f});
        mesh.editJointIndices().assign(6, {});
        Testing::addRange(mesh, nullptr, 0, 2);
    }
    static std::vector<double> xs(const StaticMesh& mesh) {
        std::vector<double> values;
        for (const auto& p : mesh.getVertices())
            values.push_back(p.x);
        return values;
    }
};

TEST_F(StaticMeshDeletionTest, DeletingPolygonsCompactsTheMesh) {
    struct Case {
        const char* name;
        std::function<void(StaticMesh&)> setup;
        Indices triangles;
        Indices quadrangles;
        std::function<void(const StaticMesh&)> check;
    };
    const Case cases[] = {
        {"the only triangle",
         [](StaticMesh& m) {
             Testing::makeStrip(m, 1);
             Testing::addRange(m, nullptr, 0, 1);
             Testing::addRecordHolder(m, 4030);
         },
         {0},
         {},
         [](const StaticMesh& m) {
             EXPECT_TRUE(m.getTriangles().empty() && m.getVertices().empty() && m.getUVArray(0).empty());
             EXPECT_TRUE(m.getDressedPolys().empty());
             const auto& maps = Testing::recordOf(*m.getAttributes()[0])->received.at(0);
             EXPECT_EQ(maps.triangles, (Indices{-1}));
             EXPECT_EQ(maps.vertices, (Indices{-1, -1, -1}));
         }},
        {"the middle triangle of a range",
         [](StaticMesh& m) {
             Testing::makeStrip(m, 3);
             auto& range = Testing::addRange(m, nullptr, 0, 3);
             range.externalId = 4;
         },
         {1, 1},
         {},
         [](const StaticMesh& m) {
             ASSERT_EQ(m.getDressedPolys().size(), 1u);
             EXPECT_EQ(m.getDressedPolys()[0]->firstTri, 0);
             EXPECT_EQ(m.getDressedPolys()[0]->triCount, 2);
             EXPECT_EQ(m.getDressedPolys()[0]->externalId, 4u);
             // Every vertex is still used by triangle 0 or 2.
             EXPECT_EQ(m.getVertices().size(), 5u);
             EXPECT_EQ(m.getTriangles()[1], (StaticMesh::TriangleIndices{2, 3, 4}));
         }},
        {"a triangle whose vertex represents a kept one",
         mergedPair,
         {0},
         {},
         [](const StaticMesh& m) {
             EXPECT_EQ(xs(m), (std::vector<double>{0, 1, 4, 5}));
             EXPECT_EQ(m.getVertexMerged(), (Indices{0, 0, 2, 3}));
             EXPECT_EQ(m.getJointWeights().size(), 0u); // no joints: not skinned
         }},
        {"a quadrangle next to a triangle",
         [](StaticMesh& m) {
             Testing::makeStrip(m, 1);
             m.editVertices().push_back({5, 5, 5});
             m.editNormals().push_back({0, 0, 1});
             m.editUVs(0).push_back({9, 9});
             m.editVertexColors().push_back({1, 1, 1, 1});
             m.editQuadrangles() = {{0, 1, 2, 3}};
             m.setMergedVertexCount(4);
             Testing::addRange(m, nullptr, 0, 1, 0, 1);
         },
         {},
         {0},
         [](const StaticMesh& m) {
             EXPECT_EQ(m.getVertices().size(), 3u);
             EXPECT_EQ(m.getDressedPolys()[0]->firstQuad, -1);
             EXPECT_EQ(m.getDressedPolys()[0]->quadCount, 0);
             EXPECT_EQ(m.getDressedPolys()[0]->triCount, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* mesh = new StaticMesh();
        c.setup(*mesh);
        mesh->deletePolygons(c.triangles, c.quadrangles);
        c.check(*mesh);
        EXPECT_EQ(Testing::meshFault(*mesh), "");
    }
}

TEST_F(StaticMeshDeletionTest, NothingToDeleteChangesNothingAndBadIndicesAreRefused) {
    auto* mesh = new StaticMesh();
    Testing::makeStrip(*mesh, 2);
    mesh->editVertices().push_back({7, 7, 7}); // unused
    mesh->resetChanged();
    mesh->deletePolygons({}, {});
    EXPECT_FALSE(mesh->isChanged());
    EXPECT_EQ(mesh->getVertices().size(), 5u);
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { mesh->deletePolygons({2}, {}); }, [&] { mesh->deletePolygons({-1}, {}); },
             [&] { mesh->deletePolygons({}, {0}); }, [&] { mesh->deleteSelection({}, {}, {5}, {}); },
             [&] { mesh->deleteSelection({0}, {}, {}, {}); }, [&] { mesh->deleteSelection({}, {0}, {}, {}); }})
        EXPECT_EQ(Testing::errorOf(call), "invalid argument");
    EXPECT_EQ(mesh->getTriangles().size(), 2u);
    EXPECT_FALSE(mesh->isChanged());
}

TEST_F(StaticMeshDeletionTest, DeletingASelectionShiftsTheRangesAndRenumbersGroups) {
    struct Case {
        const char* name;
        std::function<void(StaticMesh&)> setup;
        std::set<std::int32_t> patches;
        std::set<std::int32_t> ranges;
        std::set<std::int32_t> triangles;
        std::function<void(const StaticMesh&)> check;
    };
    const Case cases[] = {
        {"a range in the middle",
         [](StaticMesh& m) {
             Testing::makeStrip(m, 10);
             Testing::addRange(m, nullptr, 0, 2);
             Testing::addRange(m, nullptr, 2, 3);
             Testing::addRange(m, nullptr, 5, 5);
         },
         {},
         {1},
         {},
         [](const StaticMesh& m) {
             ASSERT_EQ(m.getDressedPolys().size(), 2u);
             EXPECT_EQ(m.getTriangles().size(), 7u);
             EXPECT_EQ(m.getDressedPolys()[0]->firstTri, 0);
             EXPECT_EQ(m.getDressedPolys()[0]->triCount, 2);
             EXPECT_EQ(m.getDressedPolys()[1]->firstTri, 2);
             EXPECT_EQ(m.getDressedPolys()[1]->triCount, 5);
         }},
        {"a group whose representative goes",
         mergedPair,
         {},
         {},
         {0},
         [](const StaticMesh& m) {
             EXPECT_EQ(xs(m), (std::vector<double>{1, 4, 5}));
             EXPECT_EQ(m.getVertexMerged(), (Indices{0, 1, 2}));
             EXPECT_EQ(m.getJointWeights().size(), 3u);
             EXPECT_EQ(m.getDressedPolys()[0]->triCount, 1);
         }},
        {"a patch and a holder that is not one",
         [](StaticMesh& m) {
             Testing::makeStrip(m, 3);
             Testing::addRecordHolder(m, 4030);
             Testing::addRecordHolder(m, 4020, true).triangles = {0, 2, 99};
         },
         {0, 1},
         {},
         {},
         [](const StaticMesh& m) {
             ASSERT_EQ(m.getAttributes().size(), 1u);
             EXPECT_EQ(m.getAttributes()[0]->typeCode, 4030);
             EXPECT_EQ(m.getTriangles().size(), 1u);
             const auto& maps = Testing::recordOf(*m.getAttributes()[0])->received.at(0);
             EXPECT_EQ(maps.triangles, (Indices{-1, 0, -1}));
             EXPECT_TRUE(maps.polylines.empty() && maps.lineVertices.empty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* mesh = new StaticMesh();
        c.setup(*mesh);
        mesh->deleteSelection(c.patches, c.ranges, c.triangles, {});
        c.check(*mesh);
        EXPECT_EQ(Testing::meshFault(*mesh), "");
    }
}

TEST_F(StaticMeshDeletionTest, DeletingPatchesRemovesTheirPolygonsOnlyWhenAsked) {
    for (bool withPolygons : {false, true}) {
        SCOPED_TRACE(withPolygons);
        auto* mesh = new StaticMesh();
        Testing::makeStrip(*mesh, 4);
        Testing::RecordingStorage& patch = Testing::addRecordHolder(*mesh, 4020, true);
        patch.triangles = {3};
        Testing::addRecordHolder(*mesh, 4030);
        auto& range = Testing::addRange(*mesh, nullptr, 0, 2);
        range.setStorage(new Testing::RecordingStorage("range patch", true));
        auto& plain = Testing::addRange(*mesh, nullptr, 2, 2);
        mesh->deletePatches({&range, &plain}, {mesh->getAttributes()[0].get(), mesh->getAttributes()[1].get()},
                            withPolygons);
        EXPECT_EQ(mesh->getAttributes().size(), 1u);
        EXPECT_EQ(mesh->getDressedPolys().size(), 1u);
        EXPECT_EQ(mesh->getTriangles().size(), withPolygons ? 1u : 4u);
        EXPECT_EQ(Testing::meshFault(*mesh), "");
    }
}

TEST_F(StaticMeshDeletionTest, APatchAttributesTwinNamesThePolygonsItsDeletionTakes) {
    auto* mesh = new StaticMesh();
    Testing::makeStrip(*mesh, 4);
    auto* twin = new PatchStaticMeshPrivate();
    twin->triangles = {1, 3};
    mesh->editAttributes().push_back(std::make_unique<StaticMesh::Attr>(TypeCode::PatchAttribute, twin));
    mesh->deletePatches({}, {mesh->getAttributes()[0].get()}, true);
    EXPECT_TRUE(mesh->getAttributes().empty());
    EXPECT_EQ(mesh->getTriangles().size(), 2u);
    EXPECT_EQ(Testing::meshFault(*mesh), "");
}

// --------------------------------------------------------------- selections

// Two triangles sharing the edge (1, 2): (0, 1, 2) and (2, 1, 3).
class StaticMeshSelectionTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new StaticMesh();
        mesh->editVertices() = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        mesh->editTriangles() = {{0, 1, 2}, {2, 1, 3}};
        mesh->editNormals().assign(4, {0, 0, 1});
        mesh->editTangents().assign(4, {1, 0, 0, 1});
        mesh->addUVChannel(0);
        mesh->editUVs(0) = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        mesh->editJointIndices() = {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}};
        mesh->editJointWeights().assign(4, {1.f, 0.f, 0.f, 0.f});
        mesh->setMergedVertexCount(4);
    }
    // A closed box of twelve triangles, offset along x.
    static void addBox(StaticMesh& target, double offset) {
        const auto base = static_cast<std::int32_t>(target.getVertices().size());
        for (int i = 0; i < 8; ++i)
            target.editVertices().push_back({offset + (i & 1), static_cast<double>((i >> 1) & 1),
                                             static_cast<double>((i >> 2) & 1)});
        const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& f : faces) {
            target.editTriangles().push_back({base + f[0], base + f[1], base + f[2]});
            target.editTriangles().push_back({base + f[0], base + f[2], base + f[3]});
        }
    }
    StaticMesh* mesh = nullptr;
};

TEST_F(StaticMeshSelectionTest, SelectionArithmeticReportsOnlyWhatChanged) {
    MeshElementSelection selection;
    MeshElementSelection added;
    MeshElementSelection removed;
    MeshElementSelection toggled;
    toggled.triangles = {1};
    EXPECT_TRUE(toggleSelectionElements(selection, toggled, added, removed));
    EXPECT_EQ(added.triangles, std::set<std::int32_t>{1});
    EXPECT_TRUE(toggleSelectionElements(selection, toggled, added, removed));
    EXPECT_EQ(removed.triangles, std::set<std::int32_t>{1});
    EXPECT_TRUE(selection.empty());

    MeshElementSelection some;
    some.quadrangles = {2, 4};
    some.ranges = {0};
    MeshElementSelection reported;
    EXPECT_FALSE(removeSelectionElements(selection, some, reported));
    EXPECT_TRUE(reported.empty());
    EXPECT_TRUE(addSelectionElements(selection, some, reported));
    MeshElementSelection more = some;
    more.quadrangles.insert(6);
    MeshElementSelection addedNow;
    EXPECT_TRUE(addSelectionElements(selection, more, addedNow));
    EXPECT_EQ(addedNow.quadrangles, std::set<std::int32_t>{6});
    EXPECT_TRUE(addedNow.ranges.empty());
    MeshElementSelection none;
    EXPECT_FALSE(addSelectionElements(selection, more, none));
    EXPECT_TRUE(none.empty());

    Element* a = reinterpret_cast<Element*>(std::uintptr_t(16));
    Element* b = reinterpret_cast<Element*>(std::uintptr_t(32));
    ElementReferences references{a};
    ElementReferences addedReferences;
    EXPECT_TRUE(addElementReferences(references, {a, b}, addedReferences));
    EXPECT_EQ(addedReferences, ElementReferences{b});
    ElementReferences removedReferences;
    EXPECT_FALSE(removeElementReferences(references, {reinterpret_cast<Element*>(std::uintptr_t(48))},
                                         removedReferences));
    EXPECT_TRUE(removedReferences.empty());
}

TEST_F(StaticMeshSelectionTest, ConnectedPiecesGrowAcrossSplitVerticesOnly) {
    auto* boxes = new StaticMesh();
    addBox(*boxes, 0);
    addBox(*boxes, 5);
    MeshElementSelection seed;
    seed.triangles = {3};
    MeshElementSelection grown = collectConnectedPolygons(*boxes, seed);
    EXPECT_EQ(grown.triangles.size(), 12u);
    EXPECT_EQ(*grown.triangles.rbegin(), 11);

    // The pair with its shared edge split: vertices 4 and 5 copy 1 and 2.
    mesh->editVertices().push_back({1, 0, 0});
    mesh->editVertices().push_back({0, 1, 0});
    mesh->editTriangles()[1] = {5, 4, 3};
    MeshElementSelection first;
    first.triangles = {0};
    EXPECT_EQ(collectConnectedPolygons(*mesh, first).triangles.size(), 1u);
    mesh->editVertexMerged() = {0, 1, 2, 3, 1, 2};
    EXPECT_EQ(collectConnectedPolygons(*mesh, first).triangles, (std::set<std::int32_t>{0, 1}));
    first.ranges = {0};
    EXPECT_EQ(Testing::errorOf([&] { collectConnectedPolygons(*mesh, first); }), "invalid argument");
}

TEST_F(StaticMeshSelectionTest, FlippingSelectedPolygonsSplitsSharedVertices) {
    struct Case {
        const char* name;
        std::set<std::int32_t> triangles;
        Triangles expected;
        std::size_t vertices;
    };
    const Case cases[] = {
        {"one of the pair", {1}, {{0, 1, 2}, {5, 3, 4}}, 6},
        {"both", {0, 1}, {{0, 2, 1}, {2, 3, 1}}, 4},
        {"none", {}, {{0, 1, 2}, {2, 1, 3}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        MeshElementSelection selection;
        selection.triangles = c.triangles;
        invertSelectedPolygons(*mesh, selection);
        EXPECT_EQ(mesh->getTriangles(), c.expected);
        ASSERT_EQ(mesh->getVertices().size(), c.vertices);
        EXPECT_EQ(mesh->getVertexMerged().size(), c.vertices);
        EXPECT_TRUE(mesh->isChanged());
        EXPECT_EQ(Testing::meshFault(*mesh), "");
    }
    // Flip one of the pair again and look at the split vertices.
    SetUp();
    MeshElementSelection second;
    second.triangles = {1};
    invertSelectedPolygons(*mesh, second);
    EXPECT_EQ(mesh->getVertexMerged(), (Indices{0, 1, 2, 3, 1, 2}));
    EXPECT_EQ(mesh->getNormals()[4].z, -1);
    EXPECT_EQ(mesh->getNormals()[2].z, 1);
    EXPECT_EQ(mesh->getNormals()[3].z, -1);
    EXPECT_EQ(mesh->getTangents()[4].w, -1);
    EXPECT_EQ(mesh->getTangents()[3].w, -1);
    EXPECT_EQ(mesh->getTangents()[2].w, 1);
    EXPECT_EQ(mesh->getJointIndices()[5].x, 2);
    EXPECT_EQ(mesh->getUVArray(0)[5].y, 1);
    EXPECT_EQ(Testing::errorOf([&] {
                  MeshElementSelection bad;
                  bad.triangles = {2};
                  invertSelectedPolygons(*mesh, bad);
              }),
              "invalid argument");
}

TEST_F(StaticMeshSelectionTest, InvertingTwiceRestoresTheMesh) {
    mesh->editQuadrangles() = {{0, 1, 3, 2}};
    const Triangles triangles = mesh->getTriangles();
    mesh->invertOrientation();
    EXPECT_EQ(mesh->getTriangles()[0], (StaticMesh::TriangleIndices{0, 2, 1}));
    EXPECT_EQ(mesh->getQuadrangles()[0], (StaticMesh::QuadrangleIndices{0, 2, 3, 1}));
    EXPECT_EQ(mesh->getNormals()[0].z, -1);
    EXPECT_EQ(mesh->getTangents()[0].w, -1);
    mesh->invertOrientation();
    EXPECT_EQ(mesh->getTriangles(), triangles);
    EXPECT_EQ(mesh->getNormals()[0].z, 1);
    EXPECT_EQ(mesh->getTangents()[0].w, 1);
}

} // namespace
} // namespace Ormel::Polygonal
