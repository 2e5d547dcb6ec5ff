#include "View/HiddenRemoval/CPUVisualizer.h"

#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Traversal/OccurrenceTraverser.h"
#include "Scene/Tree/Occurrence.h"

namespace Ormel::View {
namespace {

// Numbers every occurrence that has a part, own or inherited.
class CPUVisuOccurrencesCreator : public Scene::OccurrenceTraverser {
public:
    explicit CPUVisuOccurrencesCreator(std::vector<Scene::Occurrence*>& numbered) : numbered_(numbered) {}
    bool onEnterOccurrence(Scene::Occurrence* occurrence) override {
        if (occurrence->hasComponent(Scene::TypeCode::Part, true))
            numbered_.push_back(occurrence);
        return true;
    }

private:
    std::vector<Scene::Occurrence*>& numbered_;
};

Polygonal::StaticMesh* cpuShotMeshOf(Scene::Occurrence* occurrence) {
    auto* part = dynamic_cast<Scene::Part*>(occurrence->getComponent(Scene::TypeCode::Part, true));
    Scene::TessellatedShape* shape = part != nullptr ? part->getTessellatedShape() : nullptr;
    return shape != nullptr ? dynamic_cast<Polygonal::StaticMesh*>(shape->getMesh()) : nullptr;
}

} // namespace

CPUVisualizer::CPUVisualizer(std::int32_t width, std::int32_t height, bool) {
    const double background[4] = {0, 0, 0, 1};
    renderer_ = std::make_unique<Raytrace::ImageRenderer>(width, height, background);
    if (Scene::Occurrence* root = Scene::OrmelScene::instance()->getRoot()) {
        CPUVisuOccurrencesCreator creator(numbered_);
        creator.traverse(root);
    }
    for (std::size_t i = 0; i < numbered_.size(); ++i)
        numbers_.emplace(numbered_[i], static_cast<std::int32_t>(i));
}

CPUVisualizer::~CPUVisualizer() = default;

void CPUVisualizer::createMeshCounters(Polygonal::StaticMesh* mesh) {
    MeshCounters counters;
    counters.frontTriangles.assign(mesh->getTriangles().size(), 0);
    counters.backTriangles.assign(mesh->getTriangles().size(), 0);
    counters.frontQuadrangles.assign(mesh->getQuadrangles().size(), 0);
    counters.backQuadrangles.assign(mesh->getQuadrangles().size(), 0);
    Core::ThreadLock lock(countersLock_);
    counters_.emplace(mesh, std::move(counters));
}

void CPUVisualizer::destroyMeshCounters(Polygonal::StaticMesh* mesh) {
    Core::ThreadLock lock(countersLock_);
    counters_.erase(mesh);
}

MeshCounters CPUVisualizer::getMeshCounters(Polygonal::StaticMesh* mesh) const {
    Core::ThreadLock lock(countersLock_);
    auto found = counters_.find(mesh);
    return found != counters_.end() ? found->second : MeshCounters{};
}

Scene::Occurrence* CPUVisualizer::getOccurrence(std::int32_t index) const {
    return index >= 0 && index < getOccurrenceCount() ? numbered_[static_cast<std::size_t>(index)] : nullptr;
}

void CPUVisualizer::shoot(const Geom::Viewpoint& viewpoint, double fovX, std::vector<bool>& seen, bool,
                          bool patchLevel, bool polygonLevel, bool) {
    renderer_->renderHits(viewpoint.position, viewpoint.direction, viewpoint.up, fovX, hits_);
    const bool countPolygons = patchLevel || polygonLevel;
    const Scene::Occurrence* previous = nullptr;
    // Column after column, down each column.
    for (const Raytrace::PixelHit& hit : hits_.entries) {
        const Scene::Occurrence* last = previous;
        previous = hit.occurrence;
        if (hit.occurrence == nullptr || (!countPolygons && hit.occurrence == last))
            continue;
        auto number = numbers_.find(hit.occurrence);
        if (number != numbers_.end() && static_cast<std::size_t>(number->second) < seen.size())
            seen[static_cast<std::size_t>(number->second)] = true;
        if (!countPolygons)
            continue;
        Polygonal::StaticMesh* mesh = cpuShotMeshOf(hit.occurrence);
        if (mesh == nullptr)
            continue;
        Core::ThreadLock lock(countersLock_);
        auto counters = counters_.find(mesh);
        if (counters == counters_.end())
            continue;
        MeshCounters& count = counters->second;
        if (hit.triangleIndex >= 0 && static_cast<std::size_t>(hit.triangleIndex) < count.frontTriangles.size())
            ++(hit.frontFacing ? count.frontTriangles : count.backTriangles)[static_cast<std::size_t>(hit.triangleIndex)];
        if (hit.quadrangleIndex >= 0 &&
            static_cast<std::size_t>(hit.quadrangleIndex) < count.frontQuadrangles.size())
            ++(hit.frontFacing ? count.frontQuadrangles
                               : count.backQuadrangles)[static_cast<std::size_t>(hit.quadrangleIndex)];
    }
}

} // namespace Ormel::View
