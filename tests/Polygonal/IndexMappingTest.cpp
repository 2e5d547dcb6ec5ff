// Index mappings, the element indexer, and the chaining of line segments
// into polylines.

#include "PolygonalTestSupport.h"
#include "TessellationRoundTrip.h"

#include "Polygonal/Attributes/Mapping/IndexMappingAttribute.h"
#include "Polygonal/Attributes/Mapping/LineChains.h"
#include "Polygonal/Conversion/ElementIndexer.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Ormel::Polygonal {
namespace {

std::string chains(const std::vector<std::pair<std::int32_t, std::int32_t>>& segments, std::int32_t nodes) {
    std::string text;
    for (const auto& polyline : chainLineSegments(segments, nodes)) {
        text += text.empty() ? "" : "; ";
        for (std::size_t i = 0; i < polyline.size(); ++i)
            text += (i == 0 ? "" : " ") + std::to_string(polyline[i]);
    }
    return text;
}

TEST(LineChains, Cases) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::int32_t, std::int32_t>> segments;
        std::int32_t nodes;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"one segment", {{0, 1}}, 2, "0 1"},
        {"a closed triangle", {{0, 1}, {1, 2}, {2, 0}}, 3, "0 1 2 0"},
        {"a star", {{0, 1}, {0, 2}, {0, 3}}, 4, "0 1; 0 2; 0 3"},
        {"isolated nodes give nothing", {}, 3, ""},
        {"an open chain out of order", {{2, 3}, {0, 1}, {1, 2}}, 5, "0 1 2 3"},
        {"a chain and a loop", {{4, 5}, {5, 6}, {6, 4}, {0, 1}, {1, 2}}, 7, "0 1 2; 4 5 6 4"},
        // Branch 1 (degree 3): chains stop there and start again from it.
        {"a T", {{0, 1}, {1, 2}, {1, 3}, {3, 4}}, 5, "0 1; 1 2; 1 3 4"},
        {"two loops sharing no node, the second lower", {{5, 6}, {6, 7}, {7, 5}, {1, 2}, {2, 3}, {3, 1}}, 8,
         "1 2 3 1; 5 6 7 5"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(chains(test.segments, test.nodes), test.expected) << test.name;
    EXPECT_EQ(Testing::errorOf([] { chainLineSegments({{0, 2}}, 2); }), "invalid argument");
}

class IndexMappingTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
        a = Tessellation::createVertex(mesh, {0, 0, 0});
        b = Tessellation::createVertex(mesh, {1, 0, 0});
        c = Tessellation::createVertex(mesh, {0, 1, 0});
        triangle = Tessellation::createTriangle(mesh, a, b, c);
    }
    Tessellation* mesh = nullptr;
    Vertex *a = nullptr, *b = nullptr, *c = nullptr;
    Polygon* triangle = nullptr;
};

TEST_F(IndexMappingTest, IndexerNumbersElementsOnFirstSight) {
    std::vector<Element*> order = {b, triangle, a, b, c, triangle};
    std::vector<std::int32_t> indices;
    std::vector<bool> fresh;
    {
        ElementIndexer indexer(mesh, 10);
        for (Element* element : order) {
            bool isNew = false;
            indices.push_back(indexer.getIndex(element, &isNew));
            fresh.push_back(isNew);
        }
        EXPECT_EQ(indexer.getNextIndex(), 14);
        EXPECT_NE(mesh->findAttributeOfExactType(TypeCode::IndexMappingAttribute), nullptr);
    }
    EXPECT_EQ(indices, (std::vector<std::int32_t>{10, 11, 12, 10, 13, 11}));
    EXPECT_EQ(fresh, (std::vector<bool>{true, true, true, false, true, false}));
    // The indexer's mapping went with it, records and all.
    EXPECT_EQ(mesh->findAttributeOfExactType(TypeCode::IndexMappingAttribute), nullptr);
    for (Element* element : order)
        EXPECT_EQ(element->getAttributeRecords(), nullptr);
}

TEST_F(IndexMappingTest, RecordsAndTheirHandOver) {
    auto* mapping = new IndexMappingAttribute("", mesh);
    EXPECT_EQ(mapping->getName(), "IndexMappingAttribute");
    auto* record = static_cast<IndexMappingAttribute::IndexMappingElementAttribute*>(mapping->newElementRecord(a));
    EXPECT_EQ(record->index, -1);
    mapping->addIndex(triangle, 7);
    EXPECT_EQ(mapping->getIndex(triangle), 7);
    Edge* edge = a->getEdgeTo(b);
    mapping->addIndex(edge, 3);

    // A polygon made by an edit carries no index.
    Vertex* middle = edge->split(0.5, nullptr, false);
    ASSERT_NE(middle, nullptr);
    for (Polygon* polygon = mesh->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
        EXPECT_EQ(mapping->getIndex(polygon), -1);

    // A copy for another attribute keeps the index.
    auto* other = new IndexMappingAttribute("copy", mesh);
    mapping->addIndex(b, 5);
    other->copyRecord(mapping->getRecord(b), c);
    EXPECT_EQ(other->getIndex(c), 5);

    mapping->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(other->getIndex(c), 5);
    EXPECT_EQ(a->getElementAttribute(other), nullptr);
    EXPECT_EQ(a->getAttributeRecords(), nullptr);
}

TEST_F(IndexMappingTest, SavedAndReadBackWithEveryRecord) {
    auto* mapping = new IndexMappingAttribute("order", mesh);
    mapping->addIndex(triangle, 4);
    mapping->addIndex(b, 9);
    mapping->addIndex(a->getEdgeTo(c), 2);
    Tessellation* read = Testing::roundTrip(*mesh);
    ASSERT_NE(read, nullptr);
    auto* readMapping = dynamic_cast<IndexMappingAttribute*>(read->findAttributeOfExactType(TypeCode::IndexMappingAttribute));
    ASSERT_NE(readMapping, nullptr);
    Polygon* readTriangle = read->getPolygons().first();
    ASSERT_NE(readTriangle, nullptr);
    EXPECT_EQ(readMapping->getIndex(readTriangle), 4);
    std::vector<std::int32_t> vertexIndices, edgeIndices;
    for (std::int32_t k = 0; k < 3; ++k) {
        vertexIndices.push_back(readMapping->getIndex(readTriangle->getVertex(k)));
        edgeIndices.push_back(readMapping->getIndex(readTriangle->getEdge(k)));
    }
    // Corners a b c; edges a-b, b-c, c-a.
    EXPECT_EQ(vertexIndices, (std::vector<std::int32_t>{-1, 9, -1}));
    EXPECT_EQ(edgeIndices, (std::vector<std::int32_t>{-1, -1, 2}));
}

} // namespace
} // namespace Ormel::Polygonal
