// The algo entries of the mesh repairs: which distances hold in the part's
// own units, what each topology edit does to a small mesh, the removal of
// parts left empty, the working-mark check and the occurrence lists they
// refuse.

#include "RepairTestSupport.h"

#include "Algo/Module/AlgoInterfaceImpl.h"
#include "Core/LogTestSupport.h"
#include "Material/Material.h"
#include "Polygonal/Attributes/Patches/MaterialPatches.h"
#include "Polygonal/Orientation/MoebiusStripCracker.h"
#include "Polygonal/Orientation/OrientationTestMeshes.h"
#include "Polygonal/Topology/TopologyCategoryMask.h"

#include <functional>

namespace Ormel::Algo {
namespace {

using AlgoI::AlgoInterfaceImpl;
using Polygonal::Tessellation;
using Scene::Occurrence;
using Dimension = Polygonal::TopologyDimensionMask;
using Connectivity = Polygonal::TopologyConnectivityMask;

class RepairEntries : public Testing::AlgoSession {
protected:
    // An occurrence under the root with a part over a new tessellation
    // filled by `build`.
    Occurrence* repairPart(const std::string& name, const std::function<void(Tessellation*)>& build) {
        Occurrence* occurrence = child(root(), name);
        auto* mesh = new Tessellation();
        build(mesh);
        addMeshPart(occurrence, mesh);
        return occurrence;
    }
    static Tessellation* tessellationOf(const Occurrence* occurrence) {
        return dynamic_cast<Tessellation*>(partOf(occurrence)->getTessellatedShape()->getMesh());
    }
    static std::size_t edgesOf(const Occurrence* occurrence, std::int32_t connectivity) {
        return tessellationOf(occurrence)->getEdges({Dimension::FACE, connectivity}).size();
    }
};

CoreI::List<std::uint32_t> repairIdsOf(const std::vector<const Core::Entity*>& entities) {
    std::vector<std::uint32_t> values;
    for (const Core::Entity* entity : entities)
        values.push_back(entity->getId());
    return CoreI::List<std::uint32_t>(values);
}

// Each fixture changes at the distance given and not at half of it. Under
// an occurrence scaled by 2, the scaled operations see half the distance
// in the part's units and leave it alone; the others change it too.
TEST_F(RepairEntries, AScaledOccurrenceHalvesTheDistancesThatHoldInEveryInstance) {
    struct ScaledDistanceCase {
        const char* entry;
        std::function<void(Tessellation*)> build;
        std::function<void()> run;
        bool halved;
    };
    const ScaledDistanceCase cases[] = {
        {"repairMesh", [](Tessellation* mesh) { Testing::buildQuadsApart(mesh, 0.3); },
         [] { AlgoInterfaceImpl::repairMesh({}, 0.5, false, false); }, true},
        {"mergeVertices", [](Tessellation* mesh) { Testing::buildQuadsApart(mesh, 0.3); },
         [] { AlgoInterfaceImpl::mergeVertices({}, 0.5, {Dimension::FACE, Connectivity::ALL}); }, true},
        {"sewBoundary", [](Tessellation* mesh) { Testing::buildNotchedFan(mesh); },
         [] { AlgoInterfaceImpl::sewBoundary({}, 0.2); }, true},
        {"removeDegeneratedPolygons", [](Tessellation* mesh) { Testing::buildFlatTriangleUnderBase(mesh, 0.3); },
         [] { AlgoInterfaceImpl::removeDegeneratedPolygons({}, 0.5); }, false},
        // A one-cell hole of diameter sqrt 2 in a 3 x 3 plate.
        {"remeshSurfacicHoles", [](Tessellation* mesh) { Testing::buildPlateWithout(mesh, 3, {{1, 1}}); },
         [] { AlgoInterfaceImpl::remeshSurfacicHoles({}, 2); }, false},
    };
    for (const ScaledDistanceCase& c : cases) {
        SCOPED_TRACE(c.entry);
        Occurrence* plain = repairPart("plain", c.build);
        Occurrence* scaled = repairPart("scaled", c.build);
        scaled->setTransform(scaling(2));
        const std::string before = Testing::repairPartText(plain);
        ASSERT_EQ(Testing::repairPartText(scaled), before);

        c.run();
        EXPECT_NE(Testing::repairPartText(plain), before) << "the fixture does not change at the full distance";
        EXPECT_EQ(Testing::repairPartText(scaled) == before, c.halved);
        plain->destroyIfRequested(Core::Entity::deletion);
        scaled->destroyIfRequested(Core::Entity::deletion);
    }
}

// Two free lines whose ends are 0.05 apart and a triangle with a corner
// 0.05 from the first line's end: vertices merge within their own class
// (face, line, free) only.
TEST_F(RepairEntries, MergeVerticesKeepsFaceAndLineVerticesApart) {
    struct MergeMaskCase {
        const char* name;
        Polygonal::TopologyCategoryMask mask;
        std::size_t lineVertices, faceVertices;
    };
    const MergeMaskCase cases[] = {
        {"line vertices", {Dimension::LINE, Connectivity::ALL}, 3, 3},
        {"every class", {Dimension::ALL, Connectivity::ALL}, 3, 3},
        {"face vertices", {Dimension::FACE, Connectivity::ALL}, 4, 3},
        {"line vertices of no connectivity", {Dimension::LINE, Connectivity::NONE}, 4, 3},
    };
    for (const MergeMaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        Occurrence* occurrence = repairPart("lines", [](Tessellation* mesh) {
            auto v = [mesh](double x, double y) { return Tessellation::createVertex(mesh, {x, y, 0}); };
            Tessellation::createFreeEdge(mesh, v(0, 0), v(1, 0));
            Tessellation::createFreeEdge(mesh, v(1.05, 0), v(2, 0));
            Tessellation::createTriangle(mesh, v(1, 0.05), v(2, 1), v(1, 1));
        });
        AlgoInterfaceImpl::mergeVertices({}, 0.1, c.mask);
        Tessellation* mesh = tessellationOf(occurrence);
        EXPECT_EQ(mesh->getVertices({Dimension::LINE, Connectivity::ALL}).size(), c.lineVertices);
        EXPECT_EQ(mesh->getVertices({Dimension::FACE, Connectivity::ALL}).size(), c.faceVertices);
        // No vertex is both.
        EXPECT_EQ(mesh->getVertices({Dimension::ALL, Connectivity::ALL}).size(), c.lineVertices + c.faceVertices);
        EXPECT_EQ(mesh->lineSegmentCount(), 2);
        EXPECT_EQ(mesh->triangleCount(), 1);
        occurrence->destroyIfRequested(Core::Entity::deletion);
    }
}

TEST_F(RepairEntries, RepairJoinsASoupIntoOneConsistentlyOrientedSurface) {
    // Two triangles of a unit square, each with corners of its own, the
    // second one turned over; the shared corners are 0.01 apart.
    Occurrence* occurrence = repairPart("soup", [](Tessellation* mesh) {
        Tessellation::createTriangle(mesh, Tessellation::createVertex(mesh, {0, 0, 0}),
                                     Tessellation::createVertex(mesh, {1, 0, 0}),
                                     Tessellation::createVertex(mesh, {1, 1, 0}));
        Tessellation::createTriangle(mesh, Tessellation::createVertex(mesh, {0, 1, 0}),
                                     Tessellation::createVertex(mesh, {1.01, 1, 0}),
                                     Tessellation::createVertex(mesh, {0.01, 0, 0}));
    });
    AlgoInterfaceImpl::repairMesh({}, 0.1, true, true);
    Tessellation* mesh = tessellationOf(occurrence);
    EXPECT_EQ(mesh->triangleCount(), 2);
    const std::vector<Polygonal::Edge*> shared = mesh->getEdges({Dimension::FACE, Connectivity::MANIFOLD});
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_TRUE(shared.front()->isConsistentlyOriented());
    EXPECT_EQ(edgesOf(occurrence, Connectivity::BOUNDARY), 4u);
}

// A unit quadrangle A in z = 0, a quadrangle B standing on its edge x = 1
// (a 90 degree fold) and two quadrangles C, D on its edge x = 0 (a
// non-manifold edge of three polygons).
void buildFoldAndFin(Tessellation* mesh) {
    auto v = [mesh](double x, double y, double z) { return Tessellation::createVertex(mesh, {x, y, z}); };
    Polygonal::Vertex* a0 = v(0, 0, 0);
    Polygonal::Vertex* a1 = v(1, 0, 0);
    Polygonal::Vertex* a2 = v(1, 1, 0);
    Polygonal::Vertex* a3 = v(0, 1, 0);
    Tessellation::createQuadrangle(mesh, a0, a1, a2, a3);
    Tessellation::createQuadrangle(mesh, a2, a1, v(1, 0, 1), v(1, 1, 1));
    Tessellation::createQuadrangle(mesh, a0, a3, v(-1, 1, 0), v(-1, 0, 0));
    Tessellation::createQuadrangle(mesh, a3, a0, v(0, 0, -1), v(0, 1, -1));
}

TEST_F(RepairEntries, CrackEdgesCracksWhatItsFiltersAccept) {
    struct CrackCase {
        const char* name;
        bool patch;
        bool attributes, sharp;
        double angle;
        bool nonManifold;
        std::size_t manifoldEdges, nonManifoldEdges;
    };
    // Before: the fold is the one manifold edge, the fin edge the one
    // non-manifold edge.
    const CrackCase cases[] = {
        {"no filter", true, false, false, 10, false, 1, 1},
        {"sharp, the module's 45 degrees", false, false, true, -1, false, 0, 1},
        {"sharp, 100 degrees", false, false, true, 100, false, 1, 1},
        {"non-manifold", false, false, false, -1, true, 1, 0},
        {"attributes without any", false, true, false, -1, false, 1, 1},
        {"attributes, the patch on A", true, true, false, -1, false, 0, 0},
    };
    for (const CrackCase& c : cases) {
        SCOPED_TRACE(c.name);
        Occurrence* occurrence = repairPart("fold", buildFoldAndFin);
        // A patch on A makes A's edges its seams.
        if (c.patch) {
            Tessellation* mesh = tessellationOf(occurrence);
            auto* patch = new Polygonal::ColoredPatchAttribute("A", mesh, nullptr, 0);
            for (Polygonal::Polygon* polygon = mesh->getPolygons().first(); polygon != nullptr;
                 polygon = polygon->getNext())
                if ((polygon->centroid() - Geom::Point3{0.5, 0.5, 0}).length() < 1e-9)
                    patch->setFlag(polygon);
            ASSERT_EQ(patch->getFlaggedCount(), 1);
        }
        const std::string before = Testing::repairPartText(occurrence);
        AlgoInterfaceImpl::crackEdges({}, c.attributes, c.sharp, c.angle, c.nonManifold);
        EXPECT_EQ(edgesOf(occurrence, Connectivity::MANIFOLD), c.manifoldEdges);
        EXPECT_EQ(edgesOf(occurrence, Connectivity::NONMANIFOLD), c.nonManifoldEdges);
        if (c.manifoldEdges == 1 && c.nonManifoldEdges == 1) {
            EXPECT_EQ(Testing::repairPartText(occurrence), before);
        }
        occurrence->destroyIfRequested(Core::Entity::deletion);
    }
}

TEST_F(RepairEntries, TopologyEditsOfSmallMeshes) {
    struct TopologyCase {
        const char* entry;
        std::function<void(Tessellation*)> build;
        std::function<void()> run;
        std::function<bool(Tessellation*)> done;
    };
    auto moebiusBand = [](Tessellation* mesh) { Polygonal::Testing::buildBand(mesh, 10, 1, true); };
    auto noMoebiusLeft = [](Tessellation* mesh) {
        return Polygonal::MoebiusStripCracker(*mesh).findMoebiusCycles().empty();
    };
    const TopologyCase cases[] = {
        // Two triangles touching at one corner.
        {"crackNonManifoldVertices",
         [](Tessellation* mesh) {
             Polygonal::Vertex* tip = Tessellation::createVertex(mesh, {0, 0, 0});
             Tessellation::createTriangle(mesh, tip, Tessellation::createVertex(mesh, {1, 0, 0}),
                                          Tessellation::createVertex(mesh, {1, 1, 0}));
             Tessellation::createTriangle(mesh, tip, Tessellation::createVertex(mesh, {-1, 0, 0}),
                                          Tessellation::createVertex(mesh, {-1, -1, 0}));
         },
         [] { AlgoInterfaceImpl::crackNonManifoldVertices({}); },
         [](Tessellation* mesh) { return mesh->getVertices({Dimension::ALL, Connectivity::ALL}).size() == 6; }},
        // Three triangles on one edge.
        {"separateToManifold",
         [](Tessellation* mesh) {
             Polygonal::Vertex* a = Tessellation::createVertex(mesh, {0, 0, 0});
             Polygonal::Vertex* b = Tessellation::createVertex(mesh, {1, 0, 0});
             for (const Geom::Point3& far : {Geom::Point3{0.5, 1, 0}, Geom::Point3{0.5, -1, 0}, Geom::Point3{0.5, 0, 1}})
                 Tessellation::createTriangle(mesh, a, b, Tessellation::createVertex(mesh, far));
         },
         [] { AlgoInterfaceImpl::separateToManifold({}); },
         [](Tessellation* mesh) { return mesh->getEdges({Dimension::FACE, Connectivity::NONMANIFOLD}).empty(); }},
        {"removeMultiplePolygon",
         [](Tessellation* mesh) {
             Polygonal::Vertex* a = Tessellation::createVertex(mesh, {0, 0, 0});
             Polygonal::Vertex* b = Tessellation::createVertex(mesh, {1, 0, 0});
             Polygonal::Vertex* c = Tessellation::createVertex(mesh, {0, 1, 0});
             Tessellation::createTriangle(mesh, a, b, c);
             Tessellation::createTriangle(mesh, a, c, b);
         },
         [] { AlgoInterfaceImpl::removeMultiplePolygon({}); },
         [](Tessellation* mesh) { return mesh->triangleCount() == 1; }},
        // A band one row wide: one rung cuts it.
        {"moebiusCracker", moebiusBand, [] { AlgoInterfaceImpl::moebiusCracker({}); }, noMoebiusLeft},
        {"crackMoebiusStrips 1", moebiusBand, [] { AlgoInterfaceImpl::crackMoebiusStrips({}, 1); }, noMoebiusLeft},
    };
    for (const TopologyCase& c : cases) {
        SCOPED_TRACE(c.entry);
        Occurrence* occurrence = repairPart("mesh", c.build);
        ASSERT_FALSE(c.done(tessellationOf(occurrence)));
        c.run();
        EXPECT_TRUE(c.done(tessellationOf(occurrence)));
        occurrence->destroyIfRequested(Core::Entity::deletion);
    }

    // Cuts of no edge find nothing: the band stays as it was.
    Occurrence* band = repairPart("band", moebiusBand);
    const std::string before = Testing::repairPartText(band);
    AlgoInterfaceImpl::crackMoebiusStrips({}, 0);
    EXPECT_EQ(Testing::repairPartText(band), before);
}

// A part of one triangle, one free line and one free point; whatever one
// deletion removes, the part keeps the rest.
void buildOneOfEach(Tessellation* mesh) {
    Tessellation::createTriangle(mesh, Tessellation::createVertex(mesh, {0, 0, 0}),
                                 Tessellation::createVertex(mesh, {1, 0, 0}),
                                 Tessellation::createVertex(mesh, {0, 1, 0}));
    Tessellation::createFreeEdge(mesh, Tessellation::createVertex(mesh, {2, 0, 0}),
                                 Tessellation::createVertex(mesh, {3, 0, 0}));
    Tessellation::createFreeVertex(mesh, {5, 5, 5});
}

TEST_F(RepairEntries, DeletionsRemoveOneKindAndDestroyThePartsLeftEmpty) {
    struct DeletionCase {
        const char* entry;
        std::function<void(const CoreI::List<std::uint32_t>&)> run;
        std::int32_t triangles, lines, points;
        // A part of that kind only.
        std::function<void(Tessellation*)> only;
    };
    const DeletionCase cases[] = {
        {"deletePolygons", AlgoInterfaceImpl::deletePolygons, 0, 1, 1,
         [](Tessellation* mesh) { Testing::buildQuadsApart(mesh, 1); }},
        {"deleteLines", AlgoInterfaceImpl::deleteLines, 1, 0, 1,
         [](Tessellation* mesh) {
             Tessellation::createFreeEdge(mesh, Tessellation::createVertex(mesh, {0, 0, 0}),
                                          Tessellation::createVertex(mesh, {1, 0, 0}));
         }},
        {"deleteFreeVertices", AlgoInterfaceImpl::deleteFreeVertices, 1, 1, 0,
         [](Tessellation* mesh) { Tessellation::createFreeVertex(mesh, {0, 0, 0}); }},
    };
    for (const DeletionCase& c : cases) {
        SCOPED_TRACE(c.entry);
        Occurrence* mixed = repairPart("mixed", buildOneOfEach);
        Occurrence* single = repairPart("single", c.only);
        // The single-kind part as a compact mesh: the deletions work on
        // the form the shape holds.
        Scene::TessellatedShape* shape = partOf(single)->getTessellatedShape();
        shape->setMesh(Polygonal::StaticMesh::createFromTessellation(shape->getMesh()));
        ASSERT_TRUE(shape->getMesh()->isStatic());

        c.run({});
        Polygonal::Mesh* mesh = partOf(mixed)->getTessellatedShape()->getMesh();
        EXPECT_EQ(mesh->triangleCount(), c.triangles);
        EXPECT_EQ(mesh->lineSegmentCount(), c.lines);
        EXPECT_EQ(mesh->freeVertexCount(), c.points);
        EXPECT_EQ(partOf(single), nullptr) << "the emptied part stays";
        mixed->destroyIfRequested(Core::Entity::deletion);
        single->destroyIfRequested(Core::Entity::deletion);
    }
}

TEST_F(RepairEntries, InvertOrientationTurnsEveryPolygonOfEveryForm) {
    Occurrence* editable = repairPart("editable", [](Tessellation* mesh) { Testing::buildQuadsApart(mesh, 1); });
    Occurrence* compact = repairPart("compact", [](Tessellation* mesh) { Testing::buildQuadsApart(mesh, 1); });
    Scene::TessellatedShape* shape = partOf(compact)->getTessellatedShape();
    shape->setMesh(Polygonal::StaticMesh::createFromTessellation(shape->getMesh()));

    AlgoInterfaceImpl::invertOrientation({});
    for (Occurrence* occurrence : {editable, compact}) {
        SCOPED_TRACE(occurrence->getName());
        Polygonal::Mesh* mesh = partOf(occurrence)->getTessellatedShape()->getMesh();
        std::unique_ptr<Tessellation> copy;
        auto* tessellation = dynamic_cast<Tessellation*>(mesh);
        if (tessellation == nullptr) {
            copy.reset(static_cast<Polygonal::StaticMesh*>(mesh)->toTessellation());
            tessellation = copy.get();
        }
        ASSERT_EQ(tessellation->quadrangleCount(), 2);
        for (Polygonal::Polygon* polygon = tessellation->getPolygons().first(); polygon != nullptr;
             polygon = polygon->getNext())
            EXPECT_LT(polygon->computeNormal().z, -0.99);
    }
}

TEST_F(RepairEntries, CheckTessellationFlagsNamesTheFirstMarkLeftAndAnswersFalse) {
    Occurrence* clean = repairPart("clean", [](Tessellation* mesh) { Testing::buildQuadsApart(mesh, 1); });
    {
        Core::Testing::ConsoleText console;
        EXPECT_TRUE(AlgoInterfaceImpl::checkTessellationFlags({}));
        EXPECT_EQ(console.text().find(" flag on "), std::string::npos) << console.text();
    }
    Occurrence* marked = repairPart("marked", [](Tessellation* mesh) { Testing::buildQuadsApart(mesh, 1); });
    Tessellation* mesh = tessellationOf(marked);
    mesh->getPolygons().first()->getEdge(1)->setProcessFlag(Polygonal::Element::ProcessMark2);
    {
        Core::Testing::ConsoleText console;
        EXPECT_FALSE(AlgoInterfaceImpl::checkTessellationFlags({}));
        EXPECT_EQ(Testing::countLines(console.text(), "Process2 flag on edge\n"), 1) << console.text();
    }
    // Only the listed parts are looked at.
    EXPECT_TRUE(AlgoInterfaceImpl::checkTessellationFlags(repairIdsOf({clean})));
    mesh->getPolygons().first()->getEdge(1)->clearProcessFlag(Polygonal::Element::ProcessMark2);
}

// No entry validates a distance, but every one refuses a list naming
// something that is not an occurrence, before anything changes.
TEST_F(RepairEntries, EveryEntryRefusesAListNamingNoOccurrence) {
    Occurrence* occurrence = repairPart("soup", [](Tessellation* mesh) { Testing::buildQuadsApart(mesh, 0.01); });
    const std::string before = Testing::repairPartText(occurrence);
    auto* paint = new Mtl::Material("paint", nullptr, false);
    const CoreI::List<std::uint32_t> ids = repairIdsOf({paint});
    const std::vector<std::pair<const char*, std::function<void()>>> entries = {
        {"repairMesh", [&] { AlgoInterfaceImpl::repairMesh(ids, 0.1, true, true); }},
        {"crackEdges", [&] { AlgoInterfaceImpl::crackEdges(ids, true, true, -1, true); }},
        {"mergeVertices", [&] { AlgoInterfaceImpl::mergeVertices(ids, 0.1, {}); }},
        {"sewBoundary", [&] { AlgoInterfaceImpl::sewBoundary(ids, 0.1); }},
        {"removeDegeneratedPolygons", [&] { AlgoInterfaceImpl::removeDegeneratedPolygons(ids, 0.1); }},
        {"removeMultiplePolygon", [&] { AlgoInterfaceImpl::removeMultiplePolygon(ids); }},
        {"crackNonManifoldVertices", [&] { AlgoInterfaceImpl::crackNonManifoldVertices(ids); }},
        {"separateToManifold", [&] { AlgoInterfaceImpl::separateToManifold(ids); }},
        {"moebiusCracker", [&] { AlgoInterfaceImpl::moebiusCracker(ids); }},
        {"crackMoebiusStrips", [&] { AlgoInterfaceImpl::crackMoebiusStrips(ids, 3); }},
        {"remeshSurfacicHoles", [&] { AlgoInterfaceImpl::remeshSurfacicHoles(ids, 0.1); }},
        {"checkTessellationFlags", [&] { AlgoInterfaceImpl::checkTessellationFlags(ids); }},
        {"deleteFreeVertices", [&] { AlgoInterfaceImpl::deleteFreeVertices(ids); }},
        {"deleteLines", [&] { AlgoInterfaceImpl::deleteLines(ids); }},
        {"deletePolygons", [&] { AlgoInterfaceImpl::deletePolygons(ids); }},
        {"invertOrientation", [&] { AlgoInterfaceImpl::invertOrientation(ids); }},
    };
    const std::string expected = "The given identifier (" + std::to_string(paint->getId()) + ") is not a valid occurrence";
    for (const auto& [name, call] : entries) {
        SCOPED_TRACE(name);
        try {
            call();
            ADD_FAILURE() << "a list without occurrence was accepted";
        } catch (const Exception& error) {
            EXPECT_EQ(error.getMessage(), expected);
        }
    }
    EXPECT_EQ(Testing::repairPartText(occurrence), before);
}

} // namespace
} // namespace Ormel::Algo
