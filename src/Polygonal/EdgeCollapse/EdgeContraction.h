#pragma once
// Quadric edge-collapse decimation of a set of editable meshes, to one
// triangle target, one error bound or a chain of levels of detail over all
// of them together: collapses of every mesh compete in one heap, cheapest
// first, in parallel batches of disjoint regions. A run initialises the
// quadrics ("initQuadrics"), collapses ("collapseEdges") and cleans up
// ("clean"); the clean stage runs on every way out, also after an error.

#include "Core/Threads/Mutex.h"
#include "Geom/Matrix4.h"
#include "Polygonal/EdgeCollapse/EdgeHeap.h"
#include "Polygonal/EdgeCollapse/QuadricEvaluator.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Ormel::Polygonal {

class Element;
class NormalAttribute;
class StaticMesh;
class Tessellation;
class WedgeQuadricAttribute;

using UVChannelSeams = SeamTrack;

// One mesh of a run and the world transforms of its instances.
struct TessellationEntry {
    Tessellation* tessellation = nullptr;
    // At least one; the instance count is its length.
    std::vector<Geom::Matrix4> instances;
    // Set by the run's init stage, undone by its clean stage.
    Geom::Matrix4 normalisation;
    // One compact mesh per level of a chain, the caller's to take over.
    std::vector<StaticMesh*> lodMeshes;
};

class EdgeContraction {
public:
    // The working data of one mesh during a run.
    struct TessellationData {
        std::int32_t instanceCount = 1;
        NormalAttribute* normalAttribute = nullptr;
        SeamTracks uvChannels;
        WedgeQuadricAttribute* wedgeQuadrics = nullptr;
        // Serialises merges (and evaluator updates) within the mesh.
        Core::Mutex mutex;
        // Elements the collapses took out, destroyed at the clean stage so
        // that stale heap entries never read a freed or reused element.
        std::vector<Element*> removed;
        bool changeLocked = false;
    };

    EdgeContraction();
    EdgeContraction(const EdgeContraction&) = delete;
    EdgeContraction& operator=(const EdgeContraction&) = delete;
    virtual ~EdgeContraction();

    // Keeps a copy and counts the triangles (a quadrangle as two) times the
    // instance counts.
    void setTessellations(const std::vector<TessellationEntry>& tessellations);
    // One run: targetCount <= 0 means no target, maxError < 0 no bound.
    void decimate(std::int64_t targetCount, double maxError);
    // One run through every level, largest count first.
    void decimateLODChain(std::vector<std::int64_t> counts);

    // Performs one extracted collapse (virtual for tests that inject a
    // failure); true when it took place.
    virtual bool collapseEdge(EdgeHeap::LockedCollapse& locked, double maxError2, bool force);
    // Whether the priced collapse may be performed.
    bool isCollapseValid(Edge* edge, NormalAttribute* normals, const SeamTracks& uvChannels,
                         const Quadric::Vector& optimum, const std::vector<WedgeSlot>& wedges,
                         const WedgeUVs& newUVs, double maxError2);

    // The run's data of a mesh (none outside a run).
    TessellationData* getTessellationData(const Tessellation* tessellation) const;
    std::int32_t instanceCountOf(const Tessellation* tessellation) const;

    // Parameters: the first seven are copied into the evaluator at the
    // start of every run.
    double topologyPenalty = 1e12;
    bool useVertexWeights = true;
    double boundaryWeight = 1.0;
    double UVWeight = 1.0;
    double normalWeight = 1.0;
    double UVSeamWeight = 1.0;
    double sharpNormalWeight = 1.0;
    bool forceTarget = true;
    bool protectTopology = false;
    bool forbidUVFoldovers = false;
    double UVSeamMaxDeviation = -1;
    double UVMaxDeviation = -1;
    // Radians.
    double normalMaxDeviation = -1;

    std::vector<TessellationEntry> entries;
    QuadricEvaluator evaluator;
    EdgeHeap heap;
    std::int64_t initialTriangleCount = 0;
    std::int64_t removedTriangleCount = 0;

protected:
    void initQuadrics(double maxError2);
    void collapseEdges(std::int64_t toRemove, double maxError2);
    void clean();

private:
    void copyParametersToEvaluator();
    void initTessellation(TessellationEntry& entry, double maxError2);
    std::int64_t collapseBatch(double maxError2, bool force, std::int64_t toRemove);
    void snapshotLevel();
    void cleanTessellation(TessellationEntry& entry);
    // The optimum with its normal components back in unit scale.
    Quadric::Vector unscaledOptimum(Tessellation& tessellation, const SeamTracks& uvChannels, Edge* edge,
                                    const Quadric::Vector& optimum,
                                    const std::vector<WedgeSlot>& wedges) const;

    std::map<const Tessellation*, std::unique_ptr<TessellationData>> data_;
};

} // namespace Ormel::Polygonal
