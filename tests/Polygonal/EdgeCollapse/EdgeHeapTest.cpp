// The edge heap on a priced grid: equal costs come out by edge identity,
// a batch's regions never share a vertex and releasing them leaves no lock,
// and an entry whose edge has gone is dropped.

#include "EdgeCollapseTestSupport.h"

#include "../DecimationTestSupport.h"

#include "Polygonal/EdgeCollapse/EdgeContraction.h"

#include <gtest/gtest.h>

#include <set>

namespace Ormel::Polygonal {
namespace {

// Runs the init stage only: every edge of the mesh is priced and queued.
class QueuedContraction : public EdgeContraction {
public:
    explicit QueuedContraction(Tessellation& mesh) {
        TessellationEntry entry;
        entry.tessellation = &mesh;
        entry.instances.emplace_back();
        setTessellations({entry});
        initQuadrics(-1);
    }
    ~QueuedContraction() override { clean(); }
    QueuedContraction(const QueuedContraction&) = delete;
    QueuedContraction& operator=(const QueuedContraction&) = delete;
};

class EdgeHeapTest : public Testing::MeshSession {
protected:
    void TearDown() override {
        if (mesh != nullptr)
            mesh->destroyIfRequested(Core::Entity::deletion);
        MeshSession::TearDown();
    }
    Tessellation* mesh = nullptr;
};

TEST_F(EdgeHeapTest, EqualCostsComeOutByEdgeIdentity) {
    // Interior edges of a flat grid all cost 0.
    mesh = new Tessellation();
    Testing::makeDecimationGrid(mesh, 6, 6);
    QueuedContraction contraction(*mesh);
    Edge* expected = nullptr;
    for (Edge* edge : mesh->getEdges(TopologyCategoryMask())) {
        double cost = -1;
        if (!contraction.evaluator.evaluateEdge(*mesh, {}, edge, &cost, nullptr, nullptr, nullptr, -1) ||
            cost != 0)
            continue;
        if (expected == nullptr || edge->getId() < expected->getId())
            expected = edge;
    }
    ASSERT_NE(expected, nullptr);
    std::vector<EdgeHeap::LockedCollapse> batch = contraction.heap.extractBatch(1, 1);
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_EQ(batch.front().entry.edge, expected);
    EXPECT_EQ(batch.front().entry.error, 0);
    contraction.heap.release(batch.front());
}

TEST_F(EdgeHeapTest, RegionsOfABatchAreDisjointTwoRingsAndReleaseUnlocksThem) {
    mesh = new Tessellation();
    Testing::makeDecimationGrid(mesh, 12, 12,
                                [](double x, double y) { return 0.1 * std::sin(x) * std::cos(y); });
    QueuedContraction contraction(*mesh);
    const std::size_t queued = contraction.heap.size();
    std::vector<EdgeHeap::LockedCollapse> batch = contraction.heap.extractBatch(1024, 1024);
    ASSERT_GT(batch.size(), 4u);
    EXPECT_EQ(contraction.heap.size(), queued - batch.size());
    EXPECT_EQ(contraction.heap.inFlight(), static_cast<std::int64_t>(batch.size()));
    std::set<Vertex*> locked;
    for (const EdgeHeap::LockedCollapse& collapse : batch) {
        std::set<Vertex*> region(collapse.region.begin(), collapse.region.end());
        // Both ends, their neighbours and the neighbours' neighbours.
        for (Vertex* end : {collapse.entry.edge->getFirstVertex(), collapse.entry.edge->getSecondVertex()})
            for (const Core::LinkedList<Element*>* a = end->getIncidentElements(); a != nullptr;
                 a = a->next) {
                Vertex* w = static_cast<Edge*>(a->value)->getOtherVertex(end);
                EXPECT_EQ(region.count(w), 1u);
                for (const Core::LinkedList<Element*>* b = w->getIncidentElements(); b != nullptr;
                     b = b->next)
                    EXPECT_EQ(region.count(static_cast<Edge*>(b->value)->getOtherVertex(w)), 1u);
            }
        for (Vertex* v : region) {
            EXPECT_TRUE(locked.insert(v).second) << "a vertex in two regions";
            EXPECT_TRUE(v->hasProcessFlag(EdgeHeap::lockedBit));
        }
    }
    for (EdgeHeap::LockedCollapse& collapse : batch)
        contraction.heap.release(collapse);
    EXPECT_EQ(contraction.heap.inFlight(), 0);
    for (Vertex* v : mesh->getVertices(TopologyCategoryMask()))
        EXPECT_FALSE(v->hasProcessFlag(EdgeHeap::lockedBit | EdgeHeap::visitedBit));
}

TEST_F(EdgeHeapTest, EntriesOfEdgesThatLostAVertexAreDropped) {
    mesh = new Tessellation();
    Testing::makeDecimationGrid(mesh, 4, 4);
    QueuedContraction contraction(*mesh);
    // Collapse the first batch's edge for real, then look at what the next
    // extraction does with the stale entries of the edges it took out.
    std::vector<EdgeHeap::LockedCollapse> batch = contraction.heap.extractBatch(1, 1);
    ASSERT_EQ(batch.size(), 1u);
    ASSERT_TRUE(contraction.collapseEdge(batch.front(), -1, false));
    const std::size_t before = contraction.heap.size();
    std::vector<EdgeHeap::LockedCollapse> next = contraction.heap.extractBatch(1024, 1024);
    for (const EdgeHeap::LockedCollapse& collapse : next) {
        EXPECT_NE(collapse.entry.edge->getFirstVertex(), nullptr);
        EXPECT_NE(collapse.entry.edge->getSecondVertex(), nullptr);
    }
    EXPECT_LE(contraction.heap.size() + next.size(), before + 16);
    for (EdgeHeap::LockedCollapse& collapse : next)
        contraction.heap.release(collapse);
}

} // namespace
} // namespace Ormel::Polygonal
