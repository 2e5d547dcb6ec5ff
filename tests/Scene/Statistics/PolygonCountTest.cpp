// Polygon counts of a selection: per part occurrence, quadrangles as one or
// two triangles, instanced parts once or per instance, hidden occurrences
// left out unless asked for.

#include "../SceneTestSupport.h"

#include "Scene/Statistics/PolygonCount.h"

namespace Ormel::Scene {
namespace {

class PolygonCountOfSelection : public Testing::SceneSession {
protected:
    // A prototype outside the tree whose part holds 10 triangles and 2
    // quadrangles, and two instances of it under the root.
    void SetUp() override {
        SceneSession::SetUp();
        auto* mesh = new Polygonal::StaticMesh();
        mesh->editVertices() = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh->editTriangles().assign(10, {0, 1, 2});
        mesh->editQuadrangles().assign(2, {0, 1, 2, 3});
        prototype = child(nullptr, "Prototype");
        new TessellatedShape(createPart(prototype), mesh);
        first = child(root(), "First", prototype);
        second = child(root(), "Second", prototype);
    }

    static std::int64_t count(const std::vector<std::uint32_t>& ids, bool asTriangles, bool once, bool hidden) {
        return getPolygonCount(ids, PolygonCountOptions{asTriangles, once, hidden});
    }

    Occurrence* prototype = nullptr;
    Occurrence* first = nullptr;
    Occurrence* second = nullptr;
};

TEST_F(PolygonCountOfSelection, InstancesCountEachUnlessOnceIsAsked) {
    struct PolygonCountRow {
        bool asTriangles;
        bool once;
        std::int64_t expected;
    };
    const PolygonCountRow rows[] = {{false, false, 24}, {true, false, 28}, {false, true, 12}, {true, true, 14}};
    for (const PolygonCountRow& row : rows) {
        EXPECT_EQ(count({}, row.asTriangles, row.once, false), row.expected) << row.asTriangles << row.once;
        EXPECT_EQ(count({root()->getId()}, row.asTriangles, row.once, false), row.expected);
    }
    EXPECT_EQ(count({first->getId()}, true, false, false), 14);
}

TEST_F(PolygonCountOfSelection, HiddenOccurrencesCountOnlyWhenAsked) {
    second->hide();
    EXPECT_EQ(count({}, false, false, false), 12);
    EXPECT_EQ(count({}, false, false, true), 24);
    root()->hide();
    EXPECT_EQ(count({}, false, false, false), 0);
    EXPECT_EQ(count({first->getId()}, true, false, true), 14);
}

// Ids of nothing are dropped; a list of nothing but such ids counts the
// whole scene.
TEST_F(PolygonCountOfSelection, UnknownIdsAreDropped) {
    const std::uint32_t unknown = 0x7ffffff0u;
    EXPECT_EQ(count({unknown, second->getId()}, false, false, false), 12);
    EXPECT_EQ(count({unknown}, false, false, false), 24);
    // A part without mesh adds nothing.
    new TessellatedShape(createPart(child(root(), "Empty")), nullptr);
    EXPECT_EQ(count({}, false, false, false), 24);
}

} // namespace
} // namespace Ormel::Scene
