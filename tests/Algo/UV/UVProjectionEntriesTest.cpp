// The UV projection entries on parts built in code: the cube of the
// selection, which channels a mapping keeps, channel names, placement of
// shared parts, the frames the entries build from their shapes, the fitted
// shapes and the proposals' texts, all worked out by hand.

#include "UVTestSupport.h"

#include "Algo/Catalogue/ModifierCatalogue.h"
#include "Algo/Modifiers/UV/FittingShapes.h"
#include "Algo/Modifiers/UV/UVChannelModifiers.h"
#include "Algo/Modifiers/UV/UVLayoutModifiers.h"
#include "Algo/Modifiers/UV/UVProjectionModifiers.h"
#include "Algo/Module/AlgoInterfaceImpl.h"

#include <cmath>
#include <numbers>

namespace Ormel::Algo {
namespace {

using AlgoI::AlgoInterfaceImpl;
using Scene::Occurrence;
using Testing::fanStaticMesh;
using Testing::fanTessellation;

class UVProjectionEntries : public Testing::AlgoSession {
protected:
    static Occurrence* meshOccurrence(Occurrence* parent, const std::string& name, Polygonal::Mesh* mesh) {
        Occurrence* occurrence = child(parent, name);
        new Scene::TessellatedShape(Scene::createPart(occurrence), mesh);
        return occurrence;
    }
    static CoreI::List<std::uint32_t> ids(std::initializer_list<Occurrence*> occurrences) {
        CoreI::List<std::uint32_t> list;
        list.allocate(occurrences.size());
        std::size_t index = 0;
        for (Occurrence* occurrence : occurrences)
            list[index++] = occurrence->getId();
        return list;
    }
    static GeomI::Affine unitFrame() { return {}; }
};

void expectNearInterfacePoint(const GeomI::Point3& actual, const Geom::Point3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

TEST_F(UVProjectionEntries, TheCubeOfTheSelectionIsCentredOnItsBoxWithTheLongestSide) {
    // Box (0, 0, 0) - (100, 50, 20).
    Occurrence* part =
        meshOccurrence(root(), "Slab", fanTessellation({{0, 0, 0}, {100, 50, 0}, {0, 0, 20}}, {}));
    const Geom::AABB cube = cubicBoxOf(worldBoxOf({part}));
    EXPECT_EQ(cube.low, Geom::Point3(0, -25, -40));
    EXPECT_EQ(cube.high, Geom::Point3(100, 75, 60));
    EXPECT_FALSE(cubicBoxOf(Geom::AABB()).isValid());

    // The entry maps on that cube: the same UVs as the custom box.
    AlgoInterfaceImpl::mapUvOnCubicAABB({}, 100, 0, true);
    const GeomI::AABB given{{0, -25, -40}, {100, 75, 60}};
    AlgoInterfaceImpl::mapUvOnCustomAABB({}, given, 100, 1, true);
    Polygonal::Tessellation* mesh = Testing::tessellationOf(part);
    const std::vector<Geom::Point2> cubic = Testing::cornerUVs(*mesh, 0);
    const std::vector<Geom::Point2> custom = Testing::cornerUVs(*mesh, 1);
    ASSERT_EQ(cubic.size(), 3u);
    EXPECT_EQ(cubic, custom);
    EXPECT_NE(cubic[0], cubic[1]);
}

TEST_F(UVProjectionEntries, AZeroChannelIsRewrittenByTheBoxMappingAndKeptByThePrincipalBoxMapping) {
    const std::vector<Geom::Point3> square = {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}};
    const std::vector<Geom::Point2> zeros(4, Geom::Point2(0, 0));
    const std::vector<Geom::Point2> painted = {{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.9}};
    struct KeepCase {
        const char* name;
        bool principalBox;
        std::vector<Geom::Point2> channel;
        bool rewritten;
    };
    const KeepCase cases[] = {
        {"zeros, AABB", false, zeros, true},
        {"zeros, MBB", true, zeros, false},
        {"painted, AABB", false, painted, false},
        {"painted, MBB", true, painted, false},
    };
    for (const KeepCase& c : cases) {
        SCOPED_TRACE(c.name);
        Occurrence* part = meshOccurrence(root(), c.name, fanStaticMesh(square, {{0, c.channel}}));
        if (c.principalBox)
            AlgoInterfaceImpl::mapUvOnMBB(ids({part}), false, 1, 0, false);
        else
            AlgoInterfaceImpl::mapUvOnAABB(ids({part}), false, 1, 0, false);
        Polygonal::StaticMesh* mesh = Testing::staticMeshOf(part);
        ASSERT_NE(mesh, nullptr);
        const Geom::AABR bounds = Testing::channelBounds(*mesh, 0);
        Geom::AABR before;
        for (const Geom::Point2& uv : c.channel)
            before.addPoint(uv);
        // Kept values may come back through the editable form at float
        // precision.
        const bool unchanged =
            (bounds.low - before.low).length() < 1e-6 && (bounds.high - before.high).length() < 1e-6;
        EXPECT_EQ(!unchanged, c.rewritten);
        // Overriding always maps: the square spans 4 x 2 scene units.
        AlgoInterfaceImpl::mapUvOnAABB(ids({part}), false, 1, 0, true);
        const Geom::AABR mapped = Testing::channelBounds(*Testing::staticMeshOf(part), 0);
        EXPECT_NEAR(mapped.high.x - mapped.low.x, 4, 1e-5);
        EXPECT_NEAR(mapped.high.y - mapped.low.y, 2, 1e-5);
    }
}

TEST_F(UVProjectionEntries, AMissingChannelIsCreatedAsUvAndItsNumberAndAnExistingOneKeepsItsName) {
    Occurrence* part = meshOccurrence(
        root(), "Plate", fanTessellation({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, {{5, 5}, {5, 5}, {5, 5}}}}));
    Polygonal::Tessellation* mesh = Testing::tessellationOf(part);
    Polygonal::findTextureCoordinates(*mesh, 0)->setName("painted");

    AlgoInterfaceImpl::mapUvOnPlane(ids({part}), unitFrame(), 2, 2, 2, true);
    Polygonal::TextureCoordinatesAttribute* created = Polygonal::findTextureCoordinates(*mesh, 2);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->getName(), "uv2");

    AlgoInterfaceImpl::mapUvOnPlane(ids({part}), unitFrame(), 2, 2, 0, false);
    EXPECT_EQ(Testing::cornerUVs(*mesh, 0)[0], Geom::Point2(5, 5));
    AlgoInterfaceImpl::mapUvOnPlane(ids({part}), unitFrame(), 2, 2, 0, true);
    EXPECT_EQ(Polygonal::findTextureCoordinates(*mesh, 0)->getName(), "painted");
    EXPECT_EQ(Testing::cornerUVs(*mesh, 0), Testing::cornerUVs(*mesh, 2));
}

TEST_F(UVProjectionEntries, ASharedPartIsMappedInItsFirstOccurrencesPlacement) {
    // Mesh points (-9, 0, 0), (-11, 0, 0), (-10, 1, 0); the first instance
    // moves them by (10, 0, 0) onto the plane frame of half sides 2.
    Occurrence* prototype =
        meshOccurrence(nullptr, "Tile", fanTessellation({{-9, 0, 0}, {-11, 0, 0}, {-10, 1, 0}}, {}));
    Occurrence* first = Occurrence::createInstance(prototype, "First");
    Occurrence* second = Occurrence::createInstance(prototype, "Second");
    root()->addChildUnsafe(first);
    root()->addChildUnsafe(second);
    first->setTransform(Geom::Matrix4::translation({10, 0, 0}));
    second->setTransform(Geom::Matrix4::translation({30, 7, 0}));

    AlgoInterfaceImpl::mapUvOnPlane(ids({first, second}), unitFrame(), 2, 2, 0, true);
    Polygonal::Tessellation* mesh = Testing::tessellationOf(prototype);
    Polygonal::TextureCoordinatesAttribute* uvs = Polygonal::findTextureCoordinates(*mesh, 0);
    Polygonal::Polygon* triangle = mesh->getPolygons().first();
    for (std::int32_t corner = 0; corner < 3; ++corner) {
        const Geom::Point3 world = triangle->getVertex(corner)->position + Geom::Point3(10, 0, 0);
        const Polygonal::UVCoords uv = uvs->getCornerValue(triangle, corner);
        EXPECT_NEAR(uv.getU(), (world.x / 2 + 1) / 2, 1e-6);
        EXPECT_NEAR(uv.getV(), (world.y / 2 + 1) / 2, 1e-6);
    }
}

TEST_F(UVProjectionEntries, SphereAndCylinderEntriesScaleTheirFramesBySizes) {
    Occurrence* ball =
        meshOccurrence(root(), "Ball", fanTessellation({{0, 3, 0}, {-1, 0, 0}, {0, -1, 0}}, {}));
    // Radius 2, length 10: the side point (2, 1, 0) is at angle atan(1/2),
    // (2, 0, 10) at the top of the side.
    Occurrence* can = meshOccurrence(root(), "Can", fanTessellation({{2, -1, 0}, {2, 1, 0}, {2, 0, 10}}, {}));
    AlgoInterfaceImpl::mapUvOnSphere(ids({ball}), unitFrame(), 2, 0, true);
    AlgoInterfaceImpl::mapUvOnCylinder(ids({can}), unitFrame(), 2, 10, 0, true);

    Polygonal::Tessellation* sphereMesh = Testing::tessellationOf(ball);
    Polygonal::Polygon* sphereTriangle = sphereMesh->getPolygons().first();
    Polygonal::TextureCoordinatesAttribute* sphereUVs = Polygonal::findTextureCoordinates(*sphereMesh, 0);
    Polygonal::Tessellation* cylinderMesh = Testing::tessellationOf(can);
    Polygonal::Polygon* cylinderTriangle = cylinderMesh->getPolygons().first();
    Polygonal::TextureCoordinatesAttribute* cylinderUVs = Polygonal::findTextureCoordinates(*cylinderMesh, 0);
    const double turn = std::atan(0.5) / (2 * std::numbers::pi);
    for (std::int32_t corner = 0; corner < 3; ++corner) {
        const Geom::Point3 p = sphereTriangle->getVertex(corner)->position;
        const double u = p.y > 1 ? 0.25 : p.x < 0 ? 0.5 : 0.75;
        EXPECT_NEAR(sphereUVs->getCornerValue(sphereTriangle, corner).getU(), u, 1e-6);
        EXPECT_NEAR(sphereUVs->getCornerValue(sphereTriangle, corner).getV(), 0.5, 1e-6);

        const Geom::Point3 q = cylinderTriangle->getVertex(corner)->position;
        const Polygonal::UVCoords uv = cylinderUVs->getCornerValue(cylinderTriangle, corner);
        EXPECT_NEAR(uv.getU(), q.y > 0.5 ? turn : q.y < -0.5 ? 1 - turn : 0, 1e-6);
        EXPECT_NEAR(uv.getV(), q.z / 10, 1e-6);
    }
}

TEST_F(UVProjectionEntries, BoxEntryScalesTheFrameAxesByTheBoxSizes) {
    // Each box is exactly the one the entry builds: every face lands on the
    // centred square [0.25, 0.75]^2.
    struct BoxCase {
        Geom::Point3 half;
        double length, height, depth;
    };
    for (const BoxCase& c : {BoxCase{{100, 100, 100}, 200, 200, 200}, BoxCase{{1, 1.5, 2}, 2, 3, 4}}) {
        SCOPED_TRACE(c.length);
        Occurrence* part = meshOccurrence(root(), "Box", Testing::boxTessellation(c.half * -1, c.half));
        AlgoInterfaceImpl::mapUvOnBox(ids({part}), unitFrame(), c.length, c.height, c.depth, 0, true);
        for (const Geom::Point2& uv : Testing::cornerUVs(*Testing::tessellationOf(part), 0)) {
            EXPECT_TRUE(std::fabs(uv.x - 0.25) < 1e-6 || std::fabs(uv.x - 0.75) < 1e-6) << uv.x;
            EXPECT_TRUE(std::fabs(uv.y - 0.25) < 1e-6 || std::fabs(uv.y - 0.75) < 1e-6) << uv.y;
        }
        part->destroyIfRequested(Core::Entity::deletion);
    }
}

TEST_F(UVProjectionEntries, LocalBoxesIgnorePlacementAndTheCommonBoxDoesNot) {
    const std::vector<Geom::Point3> triangle = {{0, 0, 0}, {3, 0, 0}, {0, 2, 1}};
    Occurrence* nearPart = meshOccurrence(root(), "Near", fanTessellation(triangle, {}));
    Occurrence* farPart = meshOccurrence(root(), "Far", fanTessellation(triangle, {}));
    farPart->setTransform(Geom::Matrix4::translation({20, 0, 0}));
    for (bool local : {true, false}) {
        SCOPED_TRACE(local);
        AlgoInterfaceImpl::mapUvOnAABB({}, local, 10, 0, true);
        AlgoInterfaceImpl::mapUvOnMBB({}, local, 10, 1, true);
        for (std::int32_t channel : {0, 1}) {
            const bool same = Testing::cornerUVs(*Testing::tessellationOf(nearPart), channel) ==
                              Testing::cornerUVs(*Testing::tessellationOf(farPart), channel);
            EXPECT_EQ(same, local) << channel;
        }
    }
}

TEST_F(UVProjectionEntries, PartsSideBySideContinueInTheCommonBox) {
    // Two unit squares meeting at x = 1, both facing +z: in the common box
    // one UV unit is one scene unit, so the first ends where the second
    // starts, one unit further along u.
    const std::vector<Geom::Point3> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    Occurrence* left = meshOccurrence(root(), "Left", fanTessellation(square, {}));
    Occurrence* right = meshOccurrence(root(), "Right", fanTessellation(square, {}));
    right->setTransform(Geom::Matrix4::translation({1, 0, 0}));
    AlgoInterfaceImpl::mapUvOnAABB({}, false, 1, 0, true);
    auto spanOf = [](Occurrence* part) {
        Geom::AABR bounds;
        for (const Geom::Point2& uv : Testing::cornerUVs(*Testing::tessellationOf(part), 0))
            bounds.addPoint(uv);
        return bounds;
    };
    const Geom::AABR first = spanOf(left);
    const Geom::AABR second = spanOf(right);
    EXPECT_NEAR(first.high.x - first.low.x, 1, 1e-6);
    EXPECT_NEAR(std::fabs(second.low.x - first.low.x), 1, 1e-6);
    EXPECT_NEAR(std::min(first.high.x, second.high.x), std::max(first.low.x, second.low.x), 1e-6);
    EXPECT_NEAR(first.low.y, second.low.y, 1e-6);

    // A custom box is kept as given, even with its corners the wrong way.
    const Geom::AABB inverted({0, 5, 0}, {1, -5, 1});
    UVMapperCustomAABB custom({}, inverted, 1, 0, true);
    EXPECT_EQ(custom.aabb().low, inverted.low);
    EXPECT_EQ(custom.aabb().high, inverted.high);
}

TEST_F(UVProjectionEntries, FittedShapesSurroundTheBoxAndNeedAnOccurrence) {
    Occurrence* slab =
        meshOccurrence(root(), "Slab", fanTessellation({{0, 0, 0}, {100, 50, 0}, {0, 0, 20}}, {}));
    const double radius = std::sqrt(100.0 * 100 + 50 * 50 + 20 * 20) / 2;
    const GeomI::Affine sphere = AlgoInterfaceImpl::getFittingSphere(ids({slab}), true);
    expectNearInterfacePoint(sphere.origin, {50, 25, 10});
    expectNearInterfacePoint(sphere.xAxis, {0, radius, 0});
    expectNearInterfacePoint(sphere.yAxis, {0, 0, radius});
    expectNearInterfacePoint(sphere.zAxis, {radius, 0, 0});

    const double section = std::sqrt(25.0 * 25 + 10 * 10);
    for (bool useAABB : {true, false}) {
        const GeomI::Affine cylinder = AlgoInterfaceImpl::getFittingCylinder(ids({slab}), useAABB);
        expectNearInterfacePoint(cylinder.origin, {0, 25, 10});
        expectNearInterfacePoint(cylinder.xAxis, {0, section, 0});
        expectNearInterfacePoint(cylinder.yAxis, {0, 0, section});
        expectNearInterfacePoint(cylinder.zAxis, {100, 0, 0});
    }

    CoreI::List<std::uint32_t> notOccurrences;
    notOccurrences.allocate(2);
    notOccurrences[0] = partOf(slab)->getId();
    notOccurrences[1] = 999999;
    for (const CoreI::List<std::uint32_t>& list : {CoreI::List<std::uint32_t>(), notOccurrences}) {
        EXPECT_EQ(Polygonal::Testing::errorOf([&] { AlgoInterfaceImpl::getFittingCylinder(list, true); }),
                  "The function getFittingCylinder needs at least one occurrence");
        EXPECT_EQ(Polygonal::Testing::errorOf([&] { AlgoInterfaceImpl::getFittingSphere(list, false); }),
                  "The function getFittingSphere needs at least one occurrence");
    }
}

TEST_F(UVProjectionEntries, AnEmptyListFitsTheSphereToTheWholeScene) {
    // The sphere around (0, 0, 0) - (100, 50, 20): centre (50, 25, 10), its
    // z axis along world x, x along world y, y along world z. The corner
    // (0, 0, 0) is at (-25, -10, -50) in the frame's directions.
    Occurrence* slab =
        meshOccurrence(root(), "Slab", fanTessellation({{0, 0, 0}, {100, 50, 0}, {0, 0, 20}}, {}));
    AlgoInterfaceImpl::mapUvOnFittingSphere({}, 0, true, true);
    Polygonal::Tessellation* mesh = Testing::tessellationOf(slab);
    Polygonal::Polygon* triangle = mesh->getPolygons().first();
    const double pi = std::numbers::pi;
    for (std::int32_t corner = 0; corner < 3; ++corner) {
        if (!triangle->getVertex(corner)->position.isNull())
            continue;
        const Polygonal::UVCoords uv =
            Polygonal::findTextureCoordinates(*mesh, 0)->getCornerValue(triangle, corner);
        EXPECT_NEAR(uv.getU(), (2 * pi - std::acos(-25 / std::sqrt(725.0))) / (2 * pi), 1e-6);
        EXPECT_NEAR(uv.getV(), (std::asin(-50 / std::sqrt(3225.0)) + pi / 2) / pi, 1e-6);
    }
}

TEST_F(UVProjectionEntries, SeveralOccurrencesAreFittedByThePrincipalBoxOfTheirCorners) {
    // Boxes (0, 0, 0) - (4, 2, 1) and (6, 0, 0) - (10, 2, 1): their corners
    // span 10 x 2 x 1 along the world axes.
    Occurrence* first =
        meshOccurrence(root(), "First", fanTessellation({{0, 0, 0}, {4, 2, 0}, {0, 0, 1}}, {}));
    Occurrence* second =
        meshOccurrence(root(), "Second", fanTessellation({{6, 0, 0}, {10, 2, 0}, {6, 0, 1}}, {}));
    const GeomI::Affine sphere = AlgoInterfaceImpl::getFittingSphere(ids({first, second}), false);
    const double radius = std::sqrt(105.0) / 2;
    expectNearInterfacePoint(sphere.origin, {5, 1, 0.5});
    EXPECT_NEAR(std::fabs(sphere.zAxis.x), radius, 1e-9);
    for (const GeomI::Vector3& across : {sphere.xAxis, sphere.yAxis}) {
        EXPECT_NEAR(across.x, 0, 1e-9);
        EXPECT_NEAR(std::hypot(across.y, across.z), radius, 1e-9);
    }
}

TEST_F(UVProjectionEntries, ProposalsPrintTheFittedFrameAndSizes) {
    // One part occurrence whose box is (0, 0, 0) - (4, 2, 2).
    Occurrence* block =
        meshOccurrence(root(), "Block", fanTessellation({{0, 0, 0}, {4, 2, 0}, {0, 0, 2}}, {}));
    const std::string centred = "[[2.000000, 1.000000, 1.000000],[1.000000, 0.000000, 0.000000],"
                                "[0.000000, 1.000000, 0.000000],[0.000000, 0.000000, 1.000000]]";
    struct ProposalCase {
        CoreI::StringPairList (*fit)(const CoreI::List<std::uint32_t>&);
        const char* name;
        std::string text;
    };
    const ProposalCase cases[] = {
        {&AlgoInterfaceImpl::fitMapUvOnBox, "box", "[" + centred + ", 2.000000, 1.000000, 1.000000]"},
        {&AlgoInterfaceImpl::fitMapUvOnPlane, "plane", "[" + centred + ", 2.000000, 1.000000]"},
        // Half the diagonal sqrt(24) / 2; z along the long x edge.
        {&AlgoInterfaceImpl::fitMapUvOnSphere, "sphere",
         "[[[2.000000, 1.000000, 1.000000],[0.000000, 1.000000, 0.000000],[0.000000, 0.000000, 1.000000],"
         "[1.000000, 0.000000, 0.000000]], 2.449490]"},
        // From the centre of the x = 0 end; radius sqrt(1 + 1), length 4.
        {&AlgoInterfaceImpl::fitMapUvOnCylinder, "cylinder",
         "[[[0.000000, 1.000000, 1.000000],[0.000000, 1.000000, 0.000000],[0.000000, 0.000000, 1.000000],"
         "[1.000000, 0.000000, 0.000000]], 1.414214, 4.000000]"},
    };
    for (const ProposalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CoreI::StringPairList pairs = c.fit(ids({block}));
        ASSERT_EQ(pairs.size(), 1u);
        EXPECT_EQ(pairs[0].key.str(), c.name);
        EXPECT_EQ(pairs[0].value.str(), c.text);
    }
}

TEST_F(UVProjectionEntries, UVModifiersAnswerAsTheirCatalogueRows) {
    const Geom::Affine frame;
    UVMapperAABB aabb({}, false, 1, 0, true);
    UVMapperCustomAABB custom({}, Geom::AABB(), 1, 0, true);
    UVMapperMBB mbb({}, true, 1, 0, true);
    UVMapperBox box({}, frame, 0, true);
    UVMapperPlane plane({}, frame, 0, true);
    UVMapperSphere sphere({}, frame, 0, true);
    UVMapperCylinder cylinder({}, frame, 0, true);
    UVTransformer transformer({}, Geom::Matrix4(), 0);
    UVCopyModifier copy({}, 0, 1);
    UVChannelSwapper swapper({}, 0, 1);
    UVRemoverModifier remover({}, -1);
    TexCoordRemoverModifier texCoordRemover({}, -1);
    UVSmoothModifier smoother({}, 0, 1);
    NormalizeUVModifier normalizer({}, 0, -1, true, true, false);
    StitchUVModifier stitcher({}, 0);
    const std::pair<const Modifier*, const char*> built[] = {
        {&aabb, "UVMapperAABB"},         {&custom, "UVMapperCustomAABB"},
        {&mbb, "UVMapperMBB"},           {&box, "UVMapperBox"},
        {&plane, "UVMapperPlane"},       {&sphere, "UVMapperSphere"},
        {&cylinder, "UVMapperCylinder"}, {&transformer, "UVTransformer"},
        {&copy, "UVCopyModifier"},       {&swapper, "UVChannelSwapper"},
        {&remover, "UVRemoverModifier"}, {&texCoordRemover, "TexCoordRemoverModifier"},
        {&smoother, "UVSmoothModifier"}, {&normalizer, "NormalizeUVModifier"},
        {&stitcher, "StitchUVModifier"},
    };
    using Row = ModifierCatalogueRow;
    for (const auto& [modifier, className] : built) {
        SCOPED_TRACE(className);
        const Row* row = findCatalogueRow(className);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(modifier->getProgressLabel(), row->label);
        EXPECT_EQ(modifier->acceptsBRepParts(), (row->flags & Row::AcceptsBRep) != 0);
        EXPECT_EQ(modifier->acceptsMeshParts(), (row->flags & Row::AcceptsMesh) != 0);
        EXPECT_EQ(modifier->processesByInstance(), (row->flags & Row::ByInstance) != 0);
        EXPECT_EQ(modifier->processesByOccurrence(), (row->flags & Row::ByOccurrence) != 0);
    }
    // Parameters list in constructor order with their values.
    std::vector<Core::PropertyHandle> handles;
    smoother.listProperties(handles);
    ASSERT_GE(handles.size(), 2u);
    EXPECT_EQ(handles[handles.size() - 2].getName(), "Channel");
    EXPECT_EQ(handles.back().getName(), "Iterations");
    EXPECT_EQ(handles.back().getValueAsString(), "1");
}

} // namespace
} // namespace Ormel::Algo
