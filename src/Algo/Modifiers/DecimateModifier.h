#pragma once
// Vertex-removal decimation of each distinct tessellated part under a
// surface distance, a line distance, a normal deviation and a texture
// coordinate deviation. The quadric edge-collapse decimation is a sibling
// modifier of the same family and plugs in beside this one; nothing here
// depends on it.

#include "Algo/Framework/ShapeInstanceModifiers.h"
#include "Algo/Parameters/ModifierParameters.h"
#include "Geom/Units.h"

namespace Ormel::Algo {

class DecimateModifier : public TessellationInstanceModifier {
public:
    // Distances in scene units, the normal tolerance in radians.
    DecimateModifier(std::vector<Scene::Occurrence*> occurrences, double surfacicTolerance,
                     double lineicTolerance, double normalTolerance, double uvTolerance,
                     bool releaseConstraintOnSmallArea);

    std::string getProgressLabel() const override { return "Decimating meshes"; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void processMesh(Polygonal::Tessellation* tessellation, Info& info) override;

    double& surfacicTolerance() { return parameters_.value<double>(0); }
    double& lineicTolerance() { return parameters_.value<double>(1); }
    Geom::Angle& normalTolerance() { return parameters_.value<Geom::Angle>(2); }
    double& uvTolerance() { return parameters_.value<double>(3); }
    bool& releaseConstraintOnSmallArea() { return parameters_.value<bool>(4); }

    // Vertices may go in convex and concave regions alike; not a parameter.
    std::int32_t convexityConstraint = 2;

private:
    ModifierParameters parameters_{"DecimateModifier"};
};

} // namespace Ormel::Algo
