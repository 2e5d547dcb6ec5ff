#include "View/HiddenRemoval/HiddenRemoval.h"

#include "Algo/Module/OrmelAlgo.h"
#include "Core/Events/Progress.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/Threads/Parallel.h"
#include "Material/Material.h"
#include "Polygonal/Attributes/Fields/VisibilityAttribute.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Scene/Components/Part.h"
#include "Scene/Destroyers/OccurrencesDestroyer.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Shapes/MeshAccess.h"
#include "Scene/Tree/Occurrence.h"
#include "View/HiddenRemoval/CPUVisualizer.h"
#include "View/Module/ExceptionView.h"

#include <map>
#include <utility>

namespace Ormel::View {

struct HiddenRemoval::MeshEntry {
    Scene::Part* part = nullptr;
    std::unique_ptr<Scene::StaticMeshAccess> access;
    Polygonal::StaticMesh* mesh = nullptr;
};

namespace {

Scene::Part* hiddenRemovalPartOf(Scene::Occurrence* occurrence) {
    return dynamic_cast<Scene::Part*>(occurrence->getComponent(Scene::TypeCode::Part, true));
}

// The CPU engine's rays meet static-mesh polygons only: geometry of any
// other kind is never seen, and must not be taken for hidden.
bool raysCanMeet(const Scene::Part* part) {
    const Scene::TessellatedShape* shape =
        part != nullptr ? Scene::asTessellatedShape(part->getActiveShape()) : nullptr;
    return shape != nullptr && dynamic_cast<Polygonal::StaticMesh*>(shape->getMesh()) != nullptr;
}

} // namespace

bool HiddenRemoval::useGPUFromSettings() {
    return !Algo::OrmelAlgo::instance()->getDisableGPUAlgorithms();
}

void HiddenRemoval::checkEngine(bool useGPU, bool patchLevel) {
    if (patchLevel)
        throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
    if (useGPU)
        throw ExceptionView("GPU visibility rendering is not available yet: set the Algo setting "
                            "DisableGPUAlgorithms to True to ray-trace on the CPU",
                            "", "", 0);
}

HiddenRemoval::HiddenRemoval(bool useGPU, const std::vector<Scene::Occurrence*>& selection, std::int32_t width,
                             std::int32_t height, bool partLevel, bool patchLevel, bool polygonLevel,
                             bool doubleSided, bool considerTransparentOpaque, std::int32_t adjacencyDepth)
    : partLevel_(partLevel), polygonLevel_(polygonLevel), adjacencyDepth_(adjacencyDepth),
      considerTransparentOpaque_(considerTransparentOpaque) {
    checkEngine(useGPU, patchLevel);
    selection_.insert(selection.begin(), selection.end());
    visualizer_ = std::make_unique<CPUVisualizer>(width, height, doubleSided);

    if (polygonLevel_) {
        // The parts of the visible, not transparent occurrences, each once,
        // in id order.
        std::map<Scene::Part*, bool, Core::EntityIdLess> parts;
        Scene::Occurrence* root = Scene::OrmelScene::instance()->getRoot();
        const std::vector<Scene::Occurrence*> withParts =
            root != nullptr ? Scene::findWithComponent(root, Scene::TypeCode::Part, true)
                            : std::vector<Scene::Occurrence*>{};
        for (Scene::Occurrence* occurrence : withParts) {
            if (!occurrence->getGlobalVisibility())
                continue;
            bool transparent = false;
            if (!considerTransparentOpaque_) {
                Mtl::Material* material = occurrence->getActiveMaterial();
                if (material != nullptr && material->isTransparent())
                    continue;
                transparent = material == nullptr;
            }
            Scene::Part* part = hiddenRemovalPartOf(occurrence);
            if (part == nullptr || part->getActiveShape() == nullptr)
                continue;
            parts[part] = parts[part] || transparent;
        }
        for (const auto& [part, keep] : parts) {
            if (!raysCanMeet(part))
                continue;
            Scene::TessellatedShape* shape = Scene::asTessellatedShape(part->getActiveShape());
            MeshEntry entry;
            entry.part = part;
            entry.access = std::make_unique<Scene::StaticMeshAccess>(shape);
            entry.mesh = entry.access->getStaticMesh();
            if (entry.mesh != nullptr)
                meshes_.push_back(std::move(entry));
        }
        Core::Parallel creators;
        for (MeshEntry& entry : meshes_)
            creators.run([this, mesh = entry.mesh] { visualizer_->createMeshCounters(mesh); });
        creators.wait();
    }
    seen_.assign(static_cast<std::size_t>(visualizer_->getOccurrenceCount()), false);
}

HiddenRemoval::~HiddenRemoval() {
    for (MeshEntry& entry : meshes_)
        visualizer_->destroyMeshCounters(entry.mesh);
    // The accesses end in order; an edited mesh goes back to its shape.
    meshes_.clear();
}

void HiddenRemoval::shootViewPoints(const std::vector<ViewPoint>& viewPoints, double fovX) {
    Core::Progress progress(static_cast<std::int32_t>(viewPoints.size()), "");
    for (const ViewPoint& viewPoint : viewPoints) {
        visualizer_->shoot(viewPoint, fovX, seen_, partLevel_, false, polygonLevel_, considerTransparentOpaque_);
        ++shotCount_;
        progress.advance();
    }
}

bool HiddenRemoval::isSelected(Scene::Occurrence* occurrence) const {
    return selection_.count(occurrence) != 0;
}

bool HiddenRemoval::ownsWholeMesh(Scene::Part* part) const {
    if (selection_.empty())
        return true;
    Scene::Occurrence* owner = part->getOccurrence();
    if (owner == nullptr)
        return false;
    for (Scene::Occurrence* user : owner->collectInstances(Scene::OrmelScene::instance()->getRoot()))
        if (!isSelected(user))
            return false;
    return true;
}

void HiddenRemoval::removeHidden() {
    if (shotCount_ == 0)
        return;
    if (partLevel_) {
        Core::printDebug("delete parts\n");
        const std::vector<Scene::Occurrence*> hidden = collectHiddenOccurrences();
        selection_.clear();
        Scene::OccurrencesDestroyer(hidden).run();
        return;
    }
    Core::Progress progress(static_cast<std::int32_t>(meshes_.size()), "");
    for (MeshEntry& entry : meshes_) {
        if (!ownsWholeMesh(entry.part))
            continue;
        MeshCounters counters = visualizer_->getMeshCounters(entry.mesh);
        propagateToNeighbours(*entry.mesh, counters, adjacencyDepth_);
        std::vector<std::int32_t> triangles;
        std::vector<std::int32_t> quadrangles;
        for (std::size_t i = 0; i < counters.frontTriangles.size(); ++i)
            if (counters.frontTriangles[i] < 1 && counters.backTriangles[i] < 1)
                triangles.push_back(static_cast<std::int32_t>(i));
        for (std::size_t i = 0; i < counters.frontQuadrangles.size(); ++i)
            if (counters.frontQuadrangles[i] < 1 && counters.backQuadrangles[i] < 1)
                quadrangles.push_back(static_cast<std::int32_t>(i));
        if (!triangles.empty() || !quadrangles.empty())
            entry.mesh->deletePolygons(triangles, quadrangles);
        progress.advance();
    }
    selection_.clear();
}

std::vector<Scene::Occurrence*> HiddenRemoval::collectHiddenOccurrences() {
    std::vector<Scene::Occurrence*> hidden;
    for (std::size_t i = 0; i < seen_.size(); ++i) {
        if (seen_[i])
            continue;
        Scene::Occurrence* occurrence = visualizer_->getOccurrence(static_cast<std::int32_t>(i));
        if (occurrence == nullptr || (!selection_.empty() && !isSelected(occurrence)) ||
            !raysCanMeet(hiddenRemovalPartOf(occurrence)))
            continue;
        if (occurrence->getGlobalVisibility() && occurrence->getActiveMaterial() == nullptr) {
            std::set<Mtl::Material*> materials;
            Scene::Part* part = hiddenRemovalPartOf(occurrence);
            if (part != nullptr && part->getActiveShape() != nullptr)
                part->getActiveShape()->collectMaterials(materials);
            bool transparent = false;
            for (Mtl::Material* material : materials)
                transparent = transparent || (material != nullptr && material->isTransparent());
            if (transparent)
                continue;
        }
        hidden.push_back(occurrence);
    }
    return hidden;
}

void HiddenRemoval::storeVisibilityInformation() {
    Core::Progress progress(static_cast<std::int32_t>(meshes_.size()), "");
    for (MeshEntry& entry : meshes_) {
        const MeshCounters counters = visualizer_->getMeshCounters(entry.mesh);
        Polygonal::createVisibilityStorage(*entry.mesh, counters.frontTriangles, counters.frontQuadrangles,
                                           counters.backTriangles, counters.backQuadrangles);
        progress.advance();
    }
}

void HiddenRemoval::propagateToNeighbours(const Polygonal::StaticMesh& mesh, MeshCounters& counters,
                                          std::int32_t depth) {
    if (depth <= 0)
        return;
    const auto& triangles = mesh.getTriangles();
    const auto& quadrangles = mesh.getQuadrangles();
    const std::vector<std::int32_t>& merged = mesh.getVertexMerged();
    const auto key = [&](std::int32_t a, std::int32_t b) {
        if (!merged.empty()) {
            a = merged[static_cast<std::size_t>(a)];
            b = merged[static_cast<std::size_t>(b)];
        }
        return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
    };
    // Polygons by edge: triangles from 0, quadrangles after them.
    const auto triangleCount = static_cast<std::int32_t>(triangles.size());
    std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::int32_t>> byEdge;
    const auto cornersOf = [&](std::int32_t polygon) {
        std::vector<std::int32_t> corners;
        if (polygon < triangleCount) {
            const auto& t = triangles[static_cast<std::size_t>(polygon)];
            corners.assign(t.begin(), t.end());
        } else {
            const auto& q = quadrangles[static_cast<std::size_t>(polygon - triangleCount)];
            corners.assign(q.begin(), q.end());
        }
        return corners;
    };
    const auto polygonCount = static_cast<std::int32_t>(triangles.size() + quadrangles.size());
    for (std::int32_t polygon = 0; polygon < polygonCount; ++polygon) {
        const std::vector<std::int32_t> corners = cornersOf(polygon);
        for (std::size_t i = 0; i < corners.size(); ++i)
            byEdge[key(corners[i], corners[(i + 1) % corners.size()])].push_back(polygon);
    }
    const auto countOf = [&](std::int32_t polygon, bool front) -> std::int32_t& {
        if (polygon < triangleCount)
            return (front ? counters.frontTriangles : counters.backTriangles)[static_cast<std::size_t>(polygon)];
        return (front ? counters.frontQuadrangles
                      : counters.backQuadrangles)[static_cast<std::size_t>(polygon - triangleCount)];
    };
    for (const bool front : {true, false}) {
        std::vector<std::int32_t> current;
        for (std::int32_t polygon = 0; polygon < polygonCount; ++polygon)
            if (countOf(polygon, front) > 0)
                current.push_back(polygon);
        for (std::int32_t step = 0; step < depth && !current.empty(); ++step) {
            std::vector<std::int32_t> next;
            for (std::int32_t polygon : current) {
                const std::vector<std::int32_t> corners = cornersOf(polygon);
                for (std::size_t i = 0; i < corners.size(); ++i)
                    for (std::int32_t neighbour : byEdge[key(corners[i], corners[(i + 1) % corners.size()])]) {
                        std::int32_t& count = countOf(neighbour, front);
                        if (count == 0) {
                            count = 1;
                            next.push_back(neighbour);
                        }
                    }
            }
            current.swap(next);
        }
    }
}

} // namespace Ormel::View
