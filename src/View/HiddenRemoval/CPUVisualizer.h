#pragma once
// The CPU shot engine: one ray per pixel through the ray tracer's
// hidden-part pass. The part occurrences of the scene, visible or not, are
// numbered in walk order when the engine is made; occurrences made later
// are not numbered.

#include "Core/Threads/Mutex.h"
#include "Raytrace/Render/ImageRenderer.h"
#include "View/HiddenRemoval/Visualizer.h"

#include <map>
#include <memory>
#include <unordered_map>

namespace Ormel::View {

class CPUVisualizer : public Visualizer {
public:
    // `doubleSided` is not used: rays meet both sides of every polygon.
    CPUVisualizer(std::int32_t width, std::int32_t height, bool doubleSided);
    ~CPUVisualizer() override;

    bool isCPUEngine() const override { return true; }
    void createMeshCounters(Polygonal::StaticMesh* mesh) override;
    void destroyMeshCounters(Polygonal::StaticMesh* mesh) override;
    MeshCounters getMeshCounters(Polygonal::StaticMesh* mesh) const override;
    std::int32_t getOccurrenceCount() const override { return static_cast<std::int32_t>(numbered_.size()); }
    Scene::Occurrence* getOccurrence(std::int32_t index) const override;
    void shoot(const Geom::Viewpoint& viewpoint, double fovX, std::vector<bool>& seen, bool partLevel,
               bool patchLevel, bool polygonLevel, bool considerTransparentOpaque) override;

private:
    std::vector<Scene::Occurrence*> numbered_;
    std::unordered_map<const Scene::Occurrence*, std::int32_t> numbers_;
    mutable Core::Mutex countersLock_;
    std::map<const Polygonal::StaticMesh*, MeshCounters> counters_;
    std::unique_ptr<Raytrace::ImageRenderer> renderer_;
    Raytrace::PixelHitBuffer hits_;
};

} // namespace Ormel::View
