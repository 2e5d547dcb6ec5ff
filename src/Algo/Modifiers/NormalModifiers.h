#pragma once
// Creation, deletion, orientation and repair of the per-corner normals and
// tangents of each distinct tessellated part.

#include "Algo/Framework/ShapeInstanceModifiers.h"
#include "Algo/Parameters/ModifierParameters.h"
#include "Geom/Units.h"

#include <cstdint>

namespace Ormel::Algo {

class NormalCreationModifier : public TessellationInstanceModifier {
public:
    // A negative sharp angle (radians) takes the Polygonal SharpAngle
    // setting.
    NormalCreationModifier(std::vector<Scene::Occurrence*> occurrences, double sharpAngle, bool override,
                           bool areaWeighting);

    std::string getProgressLabel() const override { return "Creating normals"; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    // Parts that have normals already are left alone unless overridden.
    bool acceptsMesh(Polygonal::Mesh* mesh, Info& info) override;
    void processMesh(Polygonal::Tessellation* tessellation, Info& info) override;

    Geom::Angle& sharpAngle() { return parameters_.value<Geom::Angle>(0); }
    bool& overrideExisting() { return parameters_.value<bool>(1); }
    bool& areaWeighting() { return parameters_.value<bool>(2); }

private:
    ModifierParameters parameters_{"NormalCreationModifier"};
};

class TangentCreationModifier : public TessellationInstanceModifier {
public:
    TangentCreationModifier(std::vector<Scene::Occurrence*> occurrences, double sharpAngle,
                            std::int32_t uvChannel, bool override);

    std::string getProgressLabel() const override { return "Creating tangents"; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    bool acceptsMesh(Polygonal::Mesh* mesh, Info& info) override;
    void processMesh(Polygonal::Tessellation* tessellation, Info& info) override;

    Geom::Angle& sharpAngle() { return parameters_.value<Geom::Angle>(0); }
    std::int32_t& uvChannel() { return parameters_.value<std::int32_t>(1); }

    // Not a property.
    bool overrideExisting = true;

private:
    ModifierParameters parameters_{"TangentCreationModifier"};
};

class DeleteNormalModifier : public TessellationInstanceModifier {
public:
    using TessellationInstanceModifier::TessellationInstanceModifier;

    std::string getProgressLabel() const override { return "Deleting normals"; }
    void processMesh(Polygonal::Tessellation* tessellation, Info& info) override;
};

class NormalOrientModifier : public MeshInstanceModifier {
public:
    using MeshInstanceModifier::MeshInstanceModifier;

    std::string getProgressLabel() const override { return "Orienting normals"; }
    void processMesh(Polygonal::Mesh* mesh, Info& info) override;
};

class NullNormalCreatorModifier : public MeshInstanceModifier {
public:
    using MeshInstanceModifier::MeshInstanceModifier;

    std::string getProgressLabel() const override { return "Repairing null normals"; }
    void processMesh(Polygonal::Mesh* mesh, Info& info) override;
};

} // namespace Ormel::Algo
