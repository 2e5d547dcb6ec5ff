#pragma once
// The repairs of each distinct tessellated part that work within a
// distance: the whole repair sequence, vertex merging, boundary sewing,
// removal of flat triangles and filling of small holes. The distances are
// in scene units; the repair, the merge and the sewing hold them in every
// instance (scaled to the part's units by its largest scale), the flat
// triangle and hole limits are handed on as given.

#include "Algo/Framework/ShapeInstanceModifiers.h"
#include "Algo/Parameters/ModifierParameters.h"
#include "Polygonal/Topology/TopologyCategoryMask.h"

namespace Ormel::Algo {

class RepairModifier : public TessellationInstanceModifier {
public:
    RepairModifier(std::vector<Scene::Occurrence*> occurrences, double tolerance, bool crackNonManifold,
                   bool orient);

    std::string getProgressLabel() const override { return "Repairing mesh"; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void processMesh(Polygonal::Tessellation* tessellation, Info& info) override;

    double& tolerance() { return parameters_.value<double>(0); }
    bool& crackNonManifold() { return parameters_.value<bool>(1); }
    bool& orient() { return parameters_.value<bool>(2); }

private:
    ModifierParameters parameters_{"RepairModifier"};
};

// Vertices are merged within their own dimension class only: face, line and
// free vertices never merge with one another.
class VertexMergerModifier : public TessellationInstanceModifier {
public:
    VertexMergerModifier(std::vector<Scene::Occurrence*> occurrences, double maxDistance,
                         const Polygonal::TopologyCategoryMask& mask);

    std::string getProgressLabel() const override { return "Merging vertex"; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void processMesh(Polygonal::Tessellation* tessellation, Info& info) override;

    double& maxDistance() { return parameters_.value<double>(0); }

    // Not a parameter.
    Polygonal::TopologyCategoryMask mask;

private:
    ModifierParameters parameters_{"VertexMergerModifier"};
};

class BoundarySewerModifier : public TessellationInstanceModifier {
public:
    BoundarySewerModifier(std::vector<Scene::Occurrence*> occurrences, double tolerance);

    std::string getProgressLabel() const override { return "Sawing boundary"; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void processMesh(Polygonal::Tessellation* tessellation, Info& info) override;

    double& tolerance() { return parameters_.value<double>(0); }

private:
    ModifierParameters parameters_{"BoundarySewerModifier"};
};

class DegeneratedPolygonRemoverModifier : public TessellationInstanceModifier {
public:
    DegeneratedPolygonRemoverModifier(std::vector<Scene::Occurrence*> occurrences, double tolerance);

    std::string getProgressLabel() const override { return "Removing degenerated polygons"; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void processMesh(Polygonal::Tessellation* tessellation, Info& info) override;

    double& tolerance() { return parameters_.value<double>(0); }

private:
    ModifierParameters parameters_{"DegeneratedPolygonRemoverModifier"};
};

// Holes are filled without material.
class SurfacicHoleRemesherModifier : public TessellationInstanceModifier {
public:
    SurfacicHoleRemesherModifier(std::vector<Scene::Occurrence*> occurrences, double maxDiameter);

    std::string getProgressLabel() const override { return "Remeshing surfacic holes"; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void processMesh(Polygonal::Tessellation* tessellation, Info& info) override;

    double& maxDiameter() { return parameters_.value<double>(0); }

private:
    ModifierParameters parameters_{"SurfacicHoleRemesherModifier"};
};

} // namespace Ormel::Algo
