#pragma once
// Turns a triangulated quad mesh back into quadrangles. Every vertex ranks
// the local pairings of its surrounding triangles (its combinations) by how
// regular the quads would be; a greedy, conflict-driven selection commits
// one combination per vertex at a time, cheapest for its neighbours first.
// Attribute seams (but texture coordinates) and orientation flips are
// cracked open for the run, so that no quad crosses them, and closed again
// before the quads are built.

#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace Ormel::Polygonal {

class Edge;
class Polygon;
class Tessellation;
class Vertex;

class Requadifier {
public:
    // One pairing at a vertex: a bit per incident edge (fan order), set for
    // a diagonal (dissolved), clear for a kept edge.
    struct VertexCombination {
        std::vector<bool> diagonals;
        double score = -1;
        double probability = 0;
    };
    // Best first: higher score, then the bit vectors, clear before set.
    struct CombinationOrder {
        bool operator()(const VertexCombination& a, const VertexCombination& b) const;
    };

    Requadifier(Tessellation& tessellation, bool forceFullQuad);
    virtual ~Requadifier();
    Requadifier(const Requadifier&) = delete;
    Requadifier& operator=(const Requadifier&) = delete;

    // Errors are logged, never thrown: whatever happens, the cracks are
    // closed again and no mark is left.
    void run();

    // The two edge decisions with their propagation (depth -1 unlimited);
    // every changed edge goes to a change list, so that a caller can undo.
    bool keepEdge(Edge* edge, std::vector<Edge*>& diagonalChanges, std::vector<Edge*>& keptChanges,
                  std::int32_t depth);
    bool dissolveEdge(Edge* edge, std::vector<Edge*>& diagonalChanges, std::vector<Edge*>& keptChanges,
                      std::int32_t depth);
    // The combinations of a vertex, best first (at most 100).
    std::vector<VertexCombination> enumerateCombinations(Vertex* vertex);

protected:
    // Called after each step of the run (for tests that need an error in
    // the middle of it).
    virtual void stepDone(std::int32_t step) {}

private:
    struct VertexRecord;
    struct ConflictEntry {
        Vertex* vertex = nullptr;
        double headProbability = 0;
        double netScoreLoss = 0;
        double netProbabilityLoss = 0;
        double headScore = -1;
        bool operator<(const ConflictEntry& other) const;
    };
    struct Scorer;
    // The turn at a vertex between two of its edges, asked again and again
    // while one vertex's combinations are scored: kept for that enumeration
    // (marks change meanwhile, the mesh does not).
    struct AngleKey {
        const Vertex* at;
        const Edge* first;
        const Edge* second;
        bool operator==(const AngleKey& other) const {
            return at == other.at && first == other.first && second == other.second;
        }
    };
    struct AngleKeyHash {
        std::size_t operator()(const AngleKey& key) const;
    };

    void preCrack();
    void markCandidates();
    void createRecords();
    void initialProbe();
    void selectCombinations();
    void remergeCracks();
    void checkFullQuad();
    void mergeQuadrangles();
    void clearMarks();

    VertexRecord* recordOf(Vertex* vertex);
    bool applyCombination(Vertex* vertex, const VertexCombination& combination, std::vector<Edge*>& diagonalChanges,
                          std::vector<Edge*>& keptChanges);
    bool isApplicable(Vertex* vertex, const VertexCombination& combination);
    void undo(std::vector<Edge*>& diagonalChanges, std::size_t diagonalMark, std::vector<Edge*>& keptChanges,
              std::size_t keptMark);
    std::vector<Vertex*> affectedVertices(Vertex* vertex, const VertexCombination& combination);
    std::set<Vertex*> probe(Vertex* vertex);
    void link(Vertex* vertex, const std::set<Vertex*>& conflicts);
    void refresh(Vertex* vertex);
    void removeEntry(Vertex* vertex);
    void update(Vertex* vertex);
    void computeProbabilities(VertexRecord& record);

    // Enumeration and scoring.
    void explore(Scorer& scorer, std::size_t index, std::set<VertexCombination, CombinationOrder>& found);
    bool pushKept(Scorer& scorer, Edge* edge);
    void popKept(Scorer& scorer);
    double score(Scorer& scorer, const VertexCombination& combination);
    Edge* quadSide(Vertex* vertex, Edge* from, bool forward, Edge* towards);
    double straightness(Vertex* vertex, Edge* edge, Edge* first, Edge* second);
    double angleBetweenAt(Vertex* at, Edge* first, Edge* second);
    double computeAngleBetweenAt(Vertex* at, Edge* first, Edge* second);

    std::vector<std::vector<Edge*>> crackGroups_;
    Tessellation& tessellation_;
    bool forceFullQuad_;
    std::unordered_map<Vertex*, VertexRecord*> records_;
    std::set<ConflictEntry> conflicts_;
    std::vector<Edge*> committedDiagonals_;
    std::vector<Edge*> committedKept_;
    std::vector<Edge*> scratchDiagonals_;
    std::vector<Edge*> scratchKept_;
    std::unordered_map<AngleKey, double, AngleKeyHash> angleCache_;
    std::vector<Polygon*> scratchPolygons_;
};

} // namespace Ormel::Polygonal
