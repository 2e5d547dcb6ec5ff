// The UV channel entries on compact and editable parts: transforms, the
// copy, swap and remove tables, smoothing a part without the channel, the
// normalisation tables (shared and per-part spaces, uniform scales, a new
// destination, a part without the source, flat rectangles, null islands)
// and stitching, each expected value worked out by hand.

#include "UVTestSupport.h"

#include "Algo/Module/AlgoInterfaceImpl.h"
#include "Core/Entities/PropertyHandle.h"
#include "Core/Logging/Log.h"
#include "Core/Logging/Logger.h"
#include "Scene/Search/OccurrenceLookups.h"

#include <algorithm>
#include <functional>
#include <sstream>

namespace Ormel::Algo {
namespace {

using AlgoI::AlgoInterfaceImpl;
using Scene::Occurrence;
using Testing::fanStaticMesh;
using Testing::fanTessellation;

const std::vector<Geom::Point3> uvSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// Channel c holds (c + 0.5, c) at every vertex of the square.
std::map<std::int32_t, std::vector<Geom::Point2>>
numberedChannels(std::initializer_list<std::int32_t> channels) {
    std::map<std::int32_t, std::vector<Geom::Point2>> arrays;
    for (std::int32_t channel : channels)
        arrays[channel] = std::vector<Geom::Point2>(4, Geom::Point2(channel + 0.5, channel));
    return arrays;
}

// "0=0.5 3=0.5": each channel of the compact mesh with its first u.
std::string channelSummary(const Polygonal::StaticMesh& mesh) {
    std::vector<std::int32_t> channels = mesh.getUVChannels();
    std::sort(channels.begin(), channels.end());
    std::ostringstream text;
    for (std::int32_t channel : channels)
        text << (text.tellp() > 0 ? " " : "") << channel << "=" << mesh.getUVArray(channel).front().x;
    return text.str();
}

class UVChannelEntries : public Testing::AlgoSession {
protected:
    static Occurrence* meshOccurrence(const std::string& name, Polygonal::Mesh* mesh) {
        Occurrence* occurrence = child(Scene::getSceneRoot(), name);
        new Scene::TessellatedShape(Scene::createPart(occurrence), mesh);
        return occurrence;
    }
    static CoreI::List<std::uint32_t> only(Occurrence* occurrence) {
        CoreI::List<std::uint32_t> list;
        list.allocate(1);
        list[0] = occurrence->getId();
        return list;
    }
};

TEST_F(UVChannelEntries, TransformsMapEachUVThroughTheMatrix) {
    struct TransformCase {
        const char* name;
        std::function<void(const CoreI::List<std::uint32_t>&)> call;
        Geom::Point2 first;  // from (0.25, 1)
        Geom::Point2 second; // from (0.2, 0.7)
    };
    const GeomI::Matrix4 swapUV = {{{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}}};
    const GeomI::Matrix4 moveU = {{{1, 0, 0, 0.5}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    const TransformCase cases[] = {
        {"scale",
         [](const auto& ids) { AlgoInterfaceImpl::scaleUV(ids, 2, 0.5, 0); },
         {0.5, 0.5},
         {0.4, 0.35}},
        {"swap",
         [&](const auto& ids) { AlgoInterfaceImpl::applyUvTransform(ids, swapUV, 0); },
         {1, 0.25},
         {0.7, 0.2}},
        {"translate",
         [&](const auto& ids) { AlgoInterfaceImpl::applyUvTransform(ids, moveU, 0); },
         {0.75, 1},
         {0.7, 0.7}},
        {"other channel",
         [](const auto& ids) { AlgoInterfaceImpl::scaleUV(ids, 2, 2, 3); },
         {0.25, 1},
         {0.2, 0.7}},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        Occurrence* part =
            meshOccurrence(c.name, fanStaticMesh(uvSquare, {{0, {{0.25, 1}, {0.2, 0.7}, {0, 0}, {0, 0}}}}));
        c.call(only(part));
        const std::vector<Geom::Point2>& uvs = Testing::staticMeshOf(part)->getUVArray(0);
        EXPECT_NEAR(uvs[0].x, c.first.x, 1e-12);
        EXPECT_NEAR(uvs[0].y, c.first.y, 1e-12);
        EXPECT_NEAR(uvs[1].x, c.second.x, 1e-12);
        EXPECT_NEAR(uvs[1].y, c.second.y, 1e-12);
        EXPECT_FALSE(Testing::staticMeshOf(part)->hasUVChannel(3));
    }
}

TEST_F(UVChannelEntries, CopySwapAndRemoveOnCompactMeshes) {
    struct TableCase {
        const char* name;
        std::initializer_list<std::int32_t> channels;
        std::function<void(const CoreI::List<std::uint32_t>&)> call;
        const char* after;
    };
    const TableCase cases[] = {
        {"copy into a new channel",
         {0},
         [](const auto& ids) { AlgoInterfaceImpl::copyUV(ids, 0, 3); },
         "0=0.5 3=0.5"},
        {"copy over a channel",
         {0, 1},
         [](const auto& ids) { AlgoInterfaceImpl::copyUV(ids, 1, 0); },
         "0=1.5 1=1.5"},
        {"copy from a missing channel",
         {0},
         [](const auto& ids) { AlgoInterfaceImpl::copyUV(ids, 5, 1); },
         "0=0.5"},
        {"swap two channels",
         {0, 1},
         [](const auto& ids) { AlgoInterfaceImpl::swapUvChannels(ids, 0, 1); },
         "0=1.5 1=0.5"},
        {"swap onto a free number",
         {0},
         [](const auto& ids) { AlgoInterfaceImpl::swapUvChannels(ids, 0, 1); },
         "1=0.5"},
        {"swap two missing channels",
         {0},
         [](const auto& ids) { AlgoInterfaceImpl::swapUvChannels(ids, 2, 3); },
         "0=0.5"},
        {"remove every channel", {0, 1}, [](const auto& ids) { AlgoInterfaceImpl::removeUV(ids, -1); }, ""},
        {"remove one channel",
         {0, 1, 2},
         [](const auto& ids) { AlgoInterfaceImpl::removeUV(ids, 1); },
         "0=0.5 2=2.5"},
        {"remove a missing channel",
         {0},
         [](const auto& ids) { AlgoInterfaceImpl::removeUV(ids, 4); },
         "0=0.5"},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        Occurrence* part = meshOccurrence(c.name, fanStaticMesh(uvSquare, numberedChannels(c.channels)));
        c.call(only(part));
        Polygonal::StaticMesh* mesh = Testing::staticMeshOf(part);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(channelSummary(*mesh), c.after);
    }
}

TEST_F(UVChannelEntries, EditableMeshesSwapAttributesInPlaceAndDeleteThem) {
    Occurrence* part = meshOccurrence("Editable", fanTessellation(uvSquare, numberedChannels({0, 2})));
    Polygonal::Tessellation* mesh = Testing::tessellationOf(part);
    Polygonal::TextureCoordinatesAttribute* first = Polygonal::findTextureCoordinates(*mesh, 0);
    Polygonal::TextureCoordinatesAttribute* third = Polygonal::findTextureCoordinates(*mesh, 2);

    AlgoInterfaceImpl::swapUvChannels(only(part), 0, 1);
    EXPECT_EQ(Polygonal::findTextureCoordinates(*mesh, 0), nullptr);
    EXPECT_EQ(Polygonal::findTextureCoordinates(*mesh, 1), first);
    EXPECT_EQ(first->getName(), "uv0");
    EXPECT_EQ(first->getProperty("Channel").getValueAsString(), "1");

    AlgoInterfaceImpl::swapUvChannels(only(part), 2, 1);
    EXPECT_EQ(Polygonal::findTextureCoordinates(*mesh, 1), third);
    EXPECT_EQ(Polygonal::findTextureCoordinates(*mesh, 2), first);

    AlgoInterfaceImpl::deleteTextureCoordinates(only(part), 2);
    ASSERT_EQ(mesh->getTextureCoordinatesAttributes().size(), 1u);
    EXPECT_EQ(Polygonal::findTextureCoordinates(*mesh, 1), third);
    AlgoInterfaceImpl::deleteTextureCoordinates(only(part), -1);
    EXPECT_TRUE(mesh->getTextureCoordinatesAttributes().empty());

    // Smoothing a channel the part lacks creates nothing.
    AlgoInterfaceImpl::smoothUV(only(part), 3, 0);
    EXPECT_TRUE(mesh->getTextureCoordinatesAttributes().empty());
}

class NormalizeUVEntry : public UVChannelEntries {
protected:
    // A square whose UVs span [lowU, highU] x [lowV, highV].
    static Occurrence* spanPart(const std::string& name, double lowU, double lowV, double highU,
                                double highV) {
        return meshOccurrence(
            name,
            fanStaticMesh(uvSquare, {{0, {{lowU, lowV}, {highU, lowV}, {highU, highV}, {lowU, highV}}}}));
    }
    static void expectSpan(Occurrence* part, std::int32_t channel, double lowU, double lowV, double highU,
                           double highV) {
        const Geom::AABR bounds = Testing::channelBounds(*Testing::staticMeshOf(part), channel);
        EXPECT_NEAR(bounds.low.x, lowU, 1e-12);
        EXPECT_NEAR(bounds.low.y, lowV, 1e-12);
        EXPECT_NEAR(bounds.high.x, highU, 1e-12);
        EXPECT_NEAR(bounds.high.y, highV, 1e-12);
    }
};

TEST_F(NormalizeUVEntry, PartsShareOneSpaceOrEachFillsTheUnitSquare) {
    struct SpaceCase {
        const char* name;
        bool uniform;
        bool shared;
        double first[4];  // of [0, 2] x [0, 1]
        double second[4]; // of [4, 5] x [0, 3]
    };
    const SpaceCase cases[] = {
        // The shared [0, 5] x [0, 3] at the uniform scale 1/5.
        {"shared uniform", true, true, {0, 0, 0.4, 0.2}, {0.8, 0, 1, 0.6}},
        {"shared stretched", false, true, {0, 0, 0.4, 1 / 3.0}, {0.8, 0, 1, 1}},
        {"own stretched", false, false, {0, 0, 1, 1}, {0, 0, 1, 1}},
        {"own uniform", true, false, {0, 0, 1, 0.5}, {0, 0, 1 / 3.0, 1}},
    };
    for (const SpaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Occurrence* first = spanPart("First", 0, 0, 2, 1);
        Occurrence* second = spanPart("Second", 4, 0, 5, 3);
        CoreI::List<std::uint32_t> both;
        both.allocate(2);
        both[0] = first->getId();
        both[1] = second->getId();
        AlgoInterfaceImpl::normalizeUV(both, 0, -1, c.uniform, c.shared, false);
        expectSpan(first, 0, c.first[0], c.first[1], c.first[2], c.first[3]);
        expectSpan(second, 0, c.second[0], c.second[1], c.second[2], c.second[3]);
        first->destroyIfRequested(Core::Entity::deletion);
        second->destroyIfRequested(Core::Entity::deletion);
    }
}

TEST_F(NormalizeUVEntry, ANewDestinationLeavesTheSourceAndAPartWithoutTheSourceFailsAlone) {
    Occurrence* painted = spanPart("Painted", 0, 0, 2, 1);
    Occurrence* bare = meshOccurrence("Bare", fanStaticMesh(uvSquare, {}));
    Core::Testing::ConsoleText console;
    AlgoInterfaceImpl::normalizeUV({}, 0, 1, false, true, false);

    expectSpan(painted, 0, 0, 0, 2, 1);
    expectSpan(painted, 1, 0, 0, 1, 1);
    EXPECT_FALSE(Testing::staticMeshOf(bare)->hasUVChannel(1));
    EXPECT_EQ(Testing::countLines(console.text(), "invalid channel"), 1);
    EXPECT_EQ(Testing::countLines(console.text(), "The mesh has no UV on channel 0"), 1);
}

TEST_F(NormalizeUVEntry, AFlatRectangleIsOnlyMovedAlongItsFlatAxis) {
    // Every u is 3: the u axis has no extent and takes the scale 1.
    for (bool uniform : {false, true}) {
        SCOPED_TRACE(uniform);
        Occurrence* flat = spanPart("Flat", 3, 0, 3, 2);
        AlgoInterfaceImpl::normalizeUV(only(flat), 0, -1, uniform, false, false);
        expectSpan(flat, 0, 0, 0, 0, 1);
        flat->destroyIfRequested(Core::Entity::deletion);
    }
    // One point: nothing to scale on either axis.
    Occurrence* point = spanPart("Point", 7, 5, 7, 5);
    AlgoInterfaceImpl::normalizeUV(only(point), 0, -1, true, true, false);
    expectSpan(point, 0, 0, 0, 0, 0);
}

TEST_F(NormalizeUVEntry, NullIslandsCanBeLeftOutOfTheRectangle) {
    // Two separate triangles: one spans [0, 2] x [0, 1], the other sits on
    // the single point (10, 10).
    auto islands = [this] {
        auto* mesh = new Polygonal::StaticMesh();
        mesh->editVertices() = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}};
        mesh->editTriangles() = {{0, 1, 2}, {3, 4, 5}};
        mesh->addUVChannel(0);
        mesh->editUVs(0) = {{0, 0}, {2, 0}, {0, 1}, {10, 10}, {10, 10}, {10, 10}};
        return meshOccurrence("Islands", mesh);
    };
    struct IslandCase {
        bool ignore;
        double scale; // uniform, from [0, 2] x [0, 1] or [0, 10] x [0, 10]
    };
    for (const IslandCase& c : {IslandCase{true, 0.5}, IslandCase{false, 0.1}}) {
        SCOPED_TRACE(c.ignore);
        Occurrence* part = islands();
        AlgoInterfaceImpl::normalizeUV(only(part), 0, -1, true, true, c.ignore);
        const std::vector<Geom::Point2>& uvs = Testing::staticMeshOf(part)->getUVArray(0);
        std::vector<Geom::Point2> sorted(uvs.begin(), uvs.end());
        std::sort(sorted.begin(), sorted.end(),
                  [](const Geom::Point2& a, const Geom::Point2& b) { return a.x + a.y < b.x + b.y; });
        EXPECT_NEAR(sorted.front().x, 0, 1e-12);
        EXPECT_NEAR(sorted[1].x + sorted[2].x + sorted[1].y + sorted[2].y, 3 * c.scale, 1e-6);
        EXPECT_NEAR(sorted.back().x, 10 * c.scale, 1e-6);
        part->destroyIfRequested(Core::Entity::deletion);
    }
}

TEST_F(UVChannelEntries, StitchingLogsNotImplementedAndChangesNothing) {
    Occurrence* part = meshOccurrence("Stitched", fanTessellation(uvSquare, numberedChannels({0})));
    Occurrence* plain = meshOccurrence("Plain", fanTessellation(uvSquare, {}));
    Polygonal::Tessellation* mesh = Testing::tessellationOf(part);
    const std::vector<Geom::Point2> before = Testing::cornerUVs(*mesh, 0);
    {
        Core::Testing::ConsoleText console;
        AlgoInterfaceImpl::stitchUV(only(plain), 0);
        EXPECT_EQ(Testing::countLines(console.text(), "Not yet implemented"), 0);
    }
    // The stitcher's refusal is logged at the exception level.
    Core::Logger::instance().addConsoleVerbose(Core::EXCEPTION);
    Core::Testing::ConsoleText console;
    AlgoInterfaceImpl::stitchUV({}, 0);
    Core::Logger::instance().removeConsoleVerbose(Core::EXCEPTION);
    EXPECT_EQ(Testing::countLines(console.text(), "Not yet implemented"), 1);
    EXPECT_EQ(Testing::cornerUVs(*Testing::tessellationOf(part), 0), before);
    EXPECT_EQ(Testing::tessellationOf(part)->getAttributes().size(), 1u);
}

} // namespace
} // namespace Ormel::Algo
