// The decimation driver: stages, stopping rules, relaxation, batches.

#include "Polygonal/EdgeCollapse/EdgeContraction.h"

#include "Core/Events/Progress.h"
#include "Core/Logging/Log.h"
#include "Core/Threads/Parallel.h"
#include "Core/Undo/UndoRedoManager.h"
#include "Geom/AABB.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/Fields/VertexValueFields.h"
#include "Polygonal/Attributes/Flags/TessellationFlagAttribute.h"
#include "Polygonal/Attributes/Wedges/WedgeQuadricAttribute.h"
#include "Polygonal/EdgeCollapse/FlatTriangles.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Polygonal/Topology/TopologyCategoryMask.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

namespace Ormel::Polygonal {

namespace {

constexpr std::int32_t contractionBatchSize = 1024;

// Runs the group's jobs and turns a failed job into an exception.
void waitForContractionJobs(Core::Parallel& group) {
    group.wait();
    if (group.hasFailures())
        throw ExceptionPolygonal("%s", "", "", 0, group.getFirstFailureMessage().c_str());
}

std::int64_t polygonCountOf(const Edge* edge) {
    return edge->getFirstVertex() != nullptr ? edge->incidentElementCount() : 0;
}

} // namespace

EdgeContraction::EdgeContraction() : heap(*this) {}

EdgeContraction::~EdgeContraction() = default;

void EdgeContraction::setTessellations(const std::vector<TessellationEntry>& tessellations) {
    if (&tessellations != &entries)
        entries = tessellations;
    initialTriangleCount = 0;
    for (const TessellationEntry& entry : entries)
        initialTriangleCount +=
            (2 * std::int64_t(entry.tessellation->quadrangleCount()) + entry.tessellation->triangleCount()) *
            std::int64_t(std::max<std::size_t>(1, entry.instances.size()));
}

EdgeContraction::TessellationData*
EdgeContraction::getTessellationData(const Tessellation* tessellation) const {
    const auto found = data_.find(tessellation);
    return found != data_.end() ? found->second.get() : nullptr;
}

std::int32_t EdgeContraction::instanceCountOf(const Tessellation* tessellation) const {
    const TessellationData* data = getTessellationData(tessellation);
    return data != nullptr ? data->instanceCount : 1;
}

void EdgeContraction::copyParametersToEvaluator() {
    evaluator.topologyPenalty = topologyPenalty;
    evaluator.useVertexWeights = useVertexWeights;
    evaluator.boundaryWeight = boundaryWeight;
    evaluator.UVWeight = UVWeight;
    evaluator.normalWeight = normalWeight;
    evaluator.UVSeamWeight = UVSeamWeight;
    evaluator.sharpNormalWeight = sharpNormalWeight;
}

void EdgeContraction::decimate(std::int64_t targetCount, double maxError) {
    const double maxError2 = maxError < 0 ? -1 : maxError * maxError;
    copyParametersToEvaluator();
    Core::Progress progress(2, "");
    try {
        initQuadrics(maxError2);
        collapseEdges(targetCount <= 0 ? -1 : initialTriangleCount - targetCount, maxError2);
    } catch (...) {
        clean();
        throw;
    }
    clean();
}

void EdgeContraction::decimateLODChain(std::vector<std::int64_t> counts) {
    Core::Progress progress(2, "");
    copyParametersToEvaluator();
    try {
        initQuadrics(-1);
        std::sort(counts.begin(), counts.end(), std::greater<>());
        for (std::int64_t count : counts) {
            heap.flush();
            collapseEdges(initialTriangleCount - removedTriangleCount - count, -1);
            snapshotLevel();
        }
    } catch (...) {
        clean();
        throw;
    }
    clean();
}

void EdgeContraction::initQuadrics(double maxError2) {
    Core::printDebug("-- initQuadrics\n");
    // The records exist before the jobs start: jobs only read the map.
    for (TessellationEntry& entry : entries) {
        auto data = std::make_unique<TessellationData>();
        data->instanceCount = static_cast<std::int32_t>(std::max<std::size_t>(1, entry.instances.size()));
        entry.tessellation->lockChanges();
        data->changeLocked = true;
        data_[entry.tessellation] = std::move(data);
    }
    Core::Parallel group;
    group.startProgress("Initialize quadrics", static_cast<std::int32_t>(entries.size()));
    for (TessellationEntry& entry : entries)
        group.run([this, &entry, maxError2] {
            Core::UndoRedoManager::ThreadDisabler noUndo;
            initTessellation(entry, maxError2);
        });
    waitForContractionJobs(group);
    heap.flush();
}

void EdgeContraction::initTessellation(TessellationEntry& entry, double maxError2) {
    Tessellation& tessellation = *entry.tessellation;
    tessellation.triangulateQuadrangles();
    removeFlatTriangles(tessellation, 2e-12);

    TessellationData& data = *getTessellationData(&tessellation);
    data.normalAttribute = static_cast<NormalAttribute*>(tessellation.getNormalAttribute());
    for (TessellationAttribute* attribute : tessellation.getTextureCoordinatesAttributes())
        data.uvChannels.push_back({static_cast<TextureCoordinatesAttribute*>(attribute), nullptr, nullptr});
    if (data.uvChannels.size() > 1)
        for (SeamTrack& track : data.uvChannels)
            createSeamFlaggers(track, &tessellation);

    // Errors are measured in the world units of the largest instance.
    Geom::Point3 scale(1, 1, 1);
    double largest = -1;
    for (const Geom::Matrix4& instance : entry.instances) {
        const Geom::Point3 s = instance.getScale();
        const double m = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        if (m > largest) {
            largest = m;
            scale = s;
        }
    }
    // A flattened axis takes the largest factor: the inverse must exist.
    for (int k = 0; k < 3; ++k)
        if (std::fabs(scale[k]) < 1e-12)
            scale[k] = largest > 1e-12 ? largest : 1.0;
    const Geom::AABB box = tessellation.computeAABB();
    const Geom::Point3 centre = box.low.x <= box.high.x ? (box.low + box.high) * 0.5 : Geom::Point3();
    Geom::Matrix4 normalisation = Geom::Matrix4::scaling3(scale.x, scale.y, scale.z);
    normalisation.m[3] = 0.0 - scale.x * centre.x;
    normalisation.m[7] = 0.0 - scale.y * centre.y;
    normalisation.m[11] = 0.0 - scale.z * centre.z;
    if (!normalisation.isIdentity()) {
        tessellation.applyTransform(normalisation);
        entry.normalisation = normalisation;
    }

    heap.createTessellationMutex(&tessellation);
    data.wedgeQuadrics = buildWedgeQuadrics(tessellation, data.normalAttribute, data.uvChannels);
    auto* weights = useVertexWeights
                        ? static_cast<VertexWeightAttribute*>(tessellation.getVertexWeightAttribute())
                        : nullptr;
    evaluator.initTessellation(tessellation, data.normalAttribute, data.uvChannels, weights, heap, data.mutex,
                               maxError2);
}

void EdgeContraction::collapseEdges(std::int64_t toRemove, double maxError2) {
    Core::printDebug("-- collapseEdges\n");
    std::unique_ptr<Core::Progress> progress;
    if (maxError2 < 0)
        progress = std::make_unique<Core::Progress>(
            static_cast<std::int32_t>(std::clamp<std::int64_t>(toRemove, 0, INT32_MAX)), "");
    std::int32_t stage = 0;
    bool force = false;
    while (true) {
        // Re-queued collapses join the heap here, before the stop test.
        heap.flush();
        if (toRemove <= 0) {
            if (maxError2 < 0)
                break;
            if (heap.isEmpty() || heap.top().error >= 5e11)
                break;
        }
        if (heap.isEmpty()) {
            if (!forceTarget || stage >= 3)
                break;
            if (stage == 0) {
                normalMaxDeviation = UVMaxDeviation = UVSeamMaxDeviation = -1;
            } else if (stage == 1) {
                forbidUVFoldovers = false;
            } else {
                force = true;
            }
            ++stage;
            heap.swapSets();
            if (heap.isEmpty())
                break;
        }
        const std::int64_t removed = collapseBatch(maxError2, force, toRemove);
        if (progress != nullptr && removed > 0)
            progress->advance(static_cast<std::int32_t>(std::min<std::int64_t>(removed, INT32_MAX)));
        removedTriangleCount += removed;
        if (toRemove > 0)
            toRemove -= removed;
    }
}

std::int64_t EdgeContraction::collapseBatch(double maxError2, bool force, std::int64_t toRemove) {
    const std::int32_t n =
        toRemove < 0 ? contractionBatchSize
                     : static_cast<std::int32_t>(std::min<std::int64_t>(toRemove, contractionBatchSize));
    std::vector<EdgeHeap::LockedCollapse> batch = heap.extractBatch(n, n);
    if (batch.empty())
        return 0;
    std::int64_t expected = 0;
    std::vector<std::int64_t> weights(batch.size());
    for (std::size_t k = 0; k < batch.size(); ++k) {
        weights[k] = instanceCountOf(batch[k].entry.tessellation) * polygonCountOf(batch[k].entry.edge);
        expected += weights[k];
    }
    const std::size_t chunk = batch.size() / 16 >= 8 ? batch.size() / 16 + 1 : 8;
    std::vector<std::int64_t> failed((batch.size() + chunk - 1) / chunk, 0);
    Core::Parallel group;
    for (std::size_t first = 0, job = 0; first < batch.size(); first += chunk, ++job)
        group.run([this, &batch, &weights, &failed, first, job, chunk, maxError2, force] {
            Core::UndoRedoManager::ThreadDisabler noUndo;
            const std::size_t last = std::min(batch.size(), first + chunk);
            for (std::size_t k = first; k < last; ++k)
                if (!collapseEdge(batch[k], maxError2, force))
                    failed[job] += weights[k];
        });
    group.wait();
    // A failed job leaves its regions locked; the clean stage clears them.
    if (group.hasFailures())
        throw ExceptionPolygonal("%s", "", "", 0, group.getFirstFailureMessage().c_str());
    std::int64_t refused = 0;
    for (std::int64_t f : failed)
        refused += f;
    return expected - refused;
}

void EdgeContraction::snapshotLevel() {
    Core::Parallel group;
    for (TessellationEntry& entry : entries)
        group.run([this, &entry] {
            Tessellation& tessellation = *entry.tessellation;
            const TessellationData* data = getTessellationData(&tessellation);
            // The run's working attributes stay out of the level.
            std::vector<TessellationAttribute*> hidden;
            for (TessellationAttribute* attribute : tessellation.getAllAttributes()) {
                bool working = attribute->isKindOf(TypeCode::WedgeQuadricAttribute) ||
                               attribute->isKindOf(TypeCode::TessellationEdgeQuadricAttribute);
                if (data != nullptr)
                    for (const SeamTrack& track : data->uvChannels)
                        working = working || attribute == static_cast<TessellationAttribute*>(track.seam) ||
                                  attribute == static_cast<TessellationAttribute*>(track.seamCorner);
                if (working)
                    hidden.push_back(attribute);
            }
            for (TessellationAttribute* attribute : hidden)
                tessellation.removeAttributeFromList(attribute);
            StaticMesh* level = nullptr;
            try {
                level = StaticMesh::createFromTessellation(&tessellation);
            } catch (...) {
                for (auto it = hidden.rbegin(); it != hidden.rend(); ++it)
                    tessellation.addAttribute(*it);
                throw;
            }
            for (auto it = hidden.rbegin(); it != hidden.rend(); ++it)
                tessellation.addAttribute(*it);
            if (!entry.normalisation.isIdentity())
                level->applyTransform(entry.normalisation.inverse());
            entry.lodMeshes.push_back(level);
        });
    waitForContractionJobs(group);
}

void EdgeContraction::clean() {
    Core::printDebug("-- clean\n");
    const auto start = std::chrono::steady_clock::now();
    Core::Parallel group;
    for (TessellationEntry& entry : entries)
        group.run([this, &entry] {
            Core::UndoRedoManager::ThreadDisabler noUndo;
            cleanTessellation(entry);
        });
    group.wait();
    data_.clear();
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    Core::printDebug("-- clean time: %d ms \n", static_cast<int>(elapsed.count()));
}

void EdgeContraction::cleanTessellation(TessellationEntry& entry) {
    Tessellation& tessellation = *entry.tessellation;
    TessellationData* data = getTessellationData(&tessellation);
    if (data == nullptr)
        return;
    for (Element* element : data->removed)
        element->destroyIfRequested(Core::Entity::DestroyRequest{true, true, true});
    data->removed.clear();
    if (!entry.normalisation.isIdentity()) {
        tessellation.applyTransform(entry.normalisation.inverse());
        entry.normalisation = Geom::Matrix4();
    }
    for (SeamTrack& track : data->uvChannels)
        destroySeamFlaggers(track);
    heap.removeTessellationMutex(&tessellation);
    removeWedgeQuadrics(tessellation);
    evaluator.cleanTessellation(tessellation);
    // Region locks left by an interrupted batch, and the evaluator's mark.
    for (Vertex* vertex : tessellation.getVertices(TopologyCategoryMask()))
        vertex->clearProcessFlag(EdgeHeap::lockedBit | EdgeHeap::visitedBit | Element::ProcessMark3);
    for (Edge* edge : tessellation.getEdges(TopologyCategoryMask()))
        edge->clearProcessFlag(Element::ProcessMark3);
    if (data->changeLocked) {
        data->changeLocked = false;
        tessellation.unlockChanges();
    }
}

} // namespace Ormel::Polygonal
