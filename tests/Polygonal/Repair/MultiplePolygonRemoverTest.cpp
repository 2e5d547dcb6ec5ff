// Duplicate-polygon removal: which copy of a repeated polygon survives and
// which neighbours are left alone.

#include "../PolygonalTestSupport.h"
#include "../TessellationTestSupport.h"

#include "Polygonal/Repair/MultiplePolygonRemover.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Ormel::Polygonal {
namespace {

class MultiplePolygonRemoverTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
    }
    // A fresh mesh whose corners are made when first used.
    void restart() {
        mesh = new Tessellation();
        v.assign(5, nullptr);
    }
    Vertex* corner(int index) {
        static const Geom::Point3 places[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};
        Vertex*& vertex = v[static_cast<std::size_t>(index)];
        if (vertex == nullptr)
            vertex = Tessellation::createVertex(mesh, places[index]);
        return vertex;
    }
    std::vector<Polygon*> polygonList() const {
        std::vector<Polygon*> list;
        for (Polygon* p = mesh->getPolygons().first(); p != nullptr; p = p->getNext())
            list.push_back(p);
        return list;
    }

    Tessellation* mesh = nullptr;
    std::vector<Vertex*> v;
};

TEST_F(MultiplePolygonRemoverTest, TheLastOfEachGroupSurvives) {
    struct RepeatCase {
        const char* name;
        std::vector<std::vector<int>> polygons;
        // Groups of repeats (indices in creation order); of each, only the
        // one met last in the mesh's polygon order may stay.
        std::vector<std::vector<int>> groups;
    };
    const RepeatCase cases[] = {
        {"same triangle twice", {{0, 1, 2}, {0, 1, 2}}, {{0, 1}}},
        {"same triangle, other direction", {{0, 1, 2}, {0, 2, 1}}, {{0, 1}}},
        {"three stacked quadrangles", {{0, 1, 2, 3}, {0, 1, 2, 3}, {1, 2, 3, 0}}, {{0, 1, 2}}},
        {"triangles sharing one edge", {{0, 1, 2}, {0, 2, 3}}, {{0}, {1}}},
        {"a triangle on three of a quadrangle's corners is no repeat", {{0, 1, 2, 3}, {0, 1, 2}}, {{0}, {1}}},
        {"two groups at once", {{0, 1, 2}, {1, 4, 2}, {2, 1, 0}, {1, 4, 2}}, {{0, 2}, {1, 3}}},
    };
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        std::vector<Polygon*> made;
        for (const std::vector<int>& corners : c.polygons) {
            auto at = [&](std::size_t k) { return corner(corners[k]); };
            made.push_back(corners.size() == 3 ? static_cast<Polygon*>(Tessellation::createTriangle(mesh, at(0), at(1), at(2)))
                                               : Tessellation::createQuadrangle(mesh, at(0), at(1), at(2), at(3)));
        }
        const std::vector<Polygon*> order = polygonList();
        std::vector<Polygon*> expected;
        for (const std::vector<int>& group : c.groups) {
            Polygon* last = nullptr;
            for (Polygon* p : order)
                for (int member : group)
                    if (made[static_cast<std::size_t>(member)] == p)
                        last = p;
            expected.push_back(last);
        }
        removeDuplicatePolygons(*mesh);
        std::vector<Polygon*> left = polygonList();
        std::sort(left.begin(), left.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(left, expected);
        EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    }
}

TEST_F(MultiplePolygonRemoverTest, EmptyMeshIsLeftAlone) {
    MultiplePolygonRemover(*mesh).run();
    EXPECT_EQ(mesh->getPolygons().first(), nullptr);
}

} // namespace
} // namespace Ormel::Polygonal
