#pragma once
// Finds what no viewpoint can see and, as the caller asks, deletes it,
// reports it or keeps the visibility flags. Built on one thread for one
// operation: construct, shoot the viewpoints (once or more), then at most
// one of removeHidden, collectHiddenOccurrences or
// storeVisibilityInformation, then destroy.
//
// Levels: whole part occurrences, or single polygons (with rings of
// neighbours counted as seen, or stored as visibility attributes). The
// patch level is not built yet ("Not yet implemented"). The GPU engine is not
// available yet either: asking for it fails before anything changes. The
// CPU engine's rays meet static-mesh polygons only: parts of any other
// geometry are neither reported nor edited, since no shot could see them.

#include "Geom/Sphere.h"
#include "View/HiddenRemoval/Visualizer.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace Ormel::Scene {
class Occurrence;
class Part;
class StaticMeshAccess;
} // namespace Ormel::Scene

namespace Ormel::View {

class HiddenRemoval {
public:
    using ViewPoint = Geom::Viewpoint;

    // `selection`: the part occurrences to work on, empty for the whole
    // scene. Exactly one level flag is expected. `useGPU`: ExceptionView
    // "GPU visibility rendering is not available yet: set the Algo setting
    // DisableGPUAlgorithms to True to ray-trace on the CPU".
    HiddenRemoval(bool useGPU, const std::vector<Scene::Occurrence*>& selection, std::int32_t width,
                  std::int32_t height, bool partLevel, bool patchLevel, bool polygonLevel, bool doubleSided,
                  bool considerTransparentOpaque, std::int32_t adjacencyDepth);
    HiddenRemoval(const HiddenRemoval&) = delete;
    HiddenRemoval& operator=(const HiddenRemoval&) = delete;
    // Ends the mesh accesses: edited meshes go back to their shapes.
    ~HiddenRemoval();

    // What the callers pass as useGPU: not the Algo setting
    // DisableGPUAlgorithms.
    static bool useGPUFromSettings();
    // The constructor's refusals of an engine or level not built yet, for
    // callers that must refuse before they change anything.
    static void checkEngine(bool useGPU, bool patchLevel);

    // `fovX` horizontal, in radians.
    void shootViewPoints(const std::vector<ViewPoint>& viewPoints, double fovX);
    // Nothing without a shot.
    void removeHidden();
    // The numbered part occurrences no shot saw (of the selection, when
    // there is one), leaving out visible ones without a material of their
    // own whose geometry carries a transparent material.
    std::vector<Scene::Occurrence*> collectHiddenOccurrences();
    // Appends to every counted mesh (polygon level) a visibility attribute
    // with its front and back counts per triangle, then per quadrangle.
    // Every call appends a new one.
    void storeVisibilityInformation();

    // One flag per numbered occurrence (the engine's numbering).
    const std::vector<bool>& getSeen() const { return seen_; }
    std::int32_t getShotCount() const { return shotCount_; }
    Visualizer& getVisualizer() { return *visualizer_; }

    // Marks as seen, on each side, the polygons within `depth` edge steps of
    // a polygon seen from that side.
    static void propagateToNeighbours(const Polygonal::StaticMesh& mesh, MeshCounters& counters,
                                      std::int32_t depth);

private:
    struct MeshEntry;

    bool isSelected(Scene::Occurrence* occurrence) const;
    // Every occurrence using the part's mesh is selected.
    bool ownsWholeMesh(Scene::Part* part) const;

    const bool partLevel_;
    const bool polygonLevel_;
    const std::int32_t adjacencyDepth_;
    const bool considerTransparentOpaque_;
    std::int32_t shotCount_ = 0;
    std::set<Scene::Occurrence*> selection_;
    std::vector<MeshEntry> meshes_;
    std::vector<bool> seen_;
    std::unique_ptr<Visualizer> visualizer_;
};

} // namespace Ormel::View
