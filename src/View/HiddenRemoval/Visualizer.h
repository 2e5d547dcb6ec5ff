#pragma once
// The shot engines of hidden-part detection: each takes one shot per
// viewpoint and records which numbered part occurrences it saw and, per
// mesh with counters, how often each triangle and quadrangle was met from
// its front and from its back.

#include "Geom/Sphere.h"

#include <cstdint>
#include <vector>

namespace Ormel::Polygonal {
class StaticMesh;
}
namespace Ormel::Scene {
class Occurrence;
}

namespace Ormel::View {

struct MeshCounters {
    std::vector<std::int32_t> frontTriangles;
    std::vector<std::int32_t> backTriangles;
    std::vector<std::int32_t> frontQuadrangles;
    std::vector<std::int32_t> backQuadrangles;
};

class Visualizer {
public:
    Visualizer() = default;
    Visualizer(const Visualizer&) = delete;
    Visualizer& operator=(const Visualizer&) = delete;
    virtual ~Visualizer() = default;

    // True for the CPU engine.
    virtual bool isCPUEngine() const = 0;
    // Zero counters sized from the mesh, once; safe from several threads on
    // different meshes.
    virtual void createMeshCounters(Polygonal::StaticMesh* mesh) = 0;
    virtual void destroyMeshCounters(Polygonal::StaticMesh* mesh) = 0;
    // A copy; four empty vectors for a mesh without counters.
    virtual MeshCounters getMeshCounters(Polygonal::StaticMesh* mesh) const = 0;
    virtual std::int32_t getOccurrenceCount() const = 0;
    virtual Scene::Occurrence* getOccurrence(std::int32_t index) const = 0;
    // `fovX` horizontal, in radians; `seen` sized to getOccurrenceCount().
    virtual void shoot(const Geom::Viewpoint& viewpoint, double fovX, std::vector<bool>& seen, bool partLevel,
                       bool patchLevel, bool polygonLevel, bool considerTransparentOpaque) = 0;
};

} // namespace Ormel::View
