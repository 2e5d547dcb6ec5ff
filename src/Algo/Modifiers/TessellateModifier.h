#pragma once
// Gives each selected part with a B-rep a tessellated shape made from its
// current B-rep (the modified one, else the initial one), under sag, length
// and angle criteria. The new mesh is made before the old tessellated shape
// goes: a failing tessellation leaves the part as it was.

#include "Algo/Framework/ParallelModifier.h"
#include "Algo/Parameters/ModifierParameters.h"
#include "Geom/Units.h"

#include <cstdint>

namespace Ormel::CAD {
class Model;
}
namespace Ormel::Polygonal {
class StaticMesh;
}

namespace Ormel::Algo {

// What the B-rep tessellator is asked for one part, lengths in the part's
// own units, the angle in radians; a criterion not above 0 is left out.
struct TessellationRequest {
    double maxSag = 0;
    double maxLength = 0;
    double maxAngle = 0;
    bool createNormals = true;
    std::int32_t uvMode = 0;
    std::int32_t uvChannel = 1;
    double uvPadding = 0;
    bool createTangents = false;
    bool createFreeEdges = false;
};

// The mesh of a CAD model, owned by the caller. B-rep tessellation (mesh
// generation, retries, the link of the mesh to the CAD faces) plugs in
// here; until it exists this throws "Not yet implemented".
Polygonal::StaticMesh* tessellateModel(CAD::Model* model, const TessellationRequest& request);

class TessellateModifier : public InstanceModifier {
public:
    // Lengths in scene units, the angle in radians.
    TessellateModifier(std::vector<Scene::Occurrence*> occurrences, double maxSag, double maxLength,
                       double maxAngle, bool createNormals, std::int32_t uvMode, std::int32_t uvChannel,
                       double uvPadding, bool createTangents, bool createFreeEdges, bool keepBRepShape,
                       bool overrideExistingTessellation);

    std::string getProgressLabel() const override { return "Tesselating models"; }
    bool acceptsBRepParts() const override { return true; }
    bool acceptsMeshParts() const override { return true; }
    bool processesByInstance() const override { return true; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void processInstance(Info& info) override;

    double& maxSag() { return parameters_.value<double>(0); }
    double& maxLength() { return parameters_.value<double>(1); }
    Geom::Angle& maxAngle() { return parameters_.value<Geom::Angle>(2); }
    bool& createNormals() { return parameters_.value<bool>(3); }
    std::int32_t& uvMode() { return parameters_.value<std::int32_t>(4); }
    std::int32_t& uvChannel() { return parameters_.value<std::int32_t>(5); }
    double& uvPadding() { return parameters_.value<double>(6); }
    bool& createTangents() { return parameters_.value<bool>(7); }
    bool& createFreeEdges() { return parameters_.value<bool>(8); }
    bool& keepBRepShape() { return parameters_.value<bool>(9); }
    bool& overrideExistingTessellation() { return parameters_.value<bool>(10); }

private:
    ModifierParameters parameters_{"TessellateModifier"};
};

} // namespace Ormel::Algo
