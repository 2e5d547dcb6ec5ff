#pragma once
// Modifiers that edit the UV channels meshes already have: transform, copy,
// swap, remove and smooth. A channel a mesh lacks is never an error here:
// such a mesh is left as it is (a missing copy destination is created).

#include "Algo/Framework/ShapeInstanceModifiers.h"
#include "Algo/Parameters/ModifierParameters.h"
#include "Geom/Matrix4.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::Algo {

// Each UV (u, v) of the channel becomes the first two coordinates of the
// matrix applied to (u, v, 0), divided by the fourth row.
class UVTransformer : public StaticMeshInstanceModifier {
public:
    UVTransformer(std::vector<Scene::Occurrence*> occurrences, const Geom::Matrix4& matrix,
                  std::int32_t channel);

    std::string getProgressLabel() const override { return "Applying UV transform"; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void processStaticMesh(Polygonal::StaticMesh* mesh, Info& info) override;

    Geom::Matrix4& matrix() { return parameters_.value<Geom::Matrix4>(0); }
    std::int32_t& channel() { return parameters_.value<std::int32_t>(1); }

private:
    ModifierParameters parameters_{"UVTransformer"};
};

// The destination (created when missing) becomes a copy of the source; a
// mesh without the source is left alone.
class UVCopyModifier : public StaticMeshInstanceModifier {
public:
    UVCopyModifier(std::vector<Scene::Occurrence*> occurrences, std::int32_t sourceChannel,
                   std::int32_t destinationChannel);

    std::string getProgressLabel() const override { return "Copying UV"; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    // ExceptionPolygonal "invalid channel" (for that part) for a destination
    // that cannot be a channel number.
    void processStaticMesh(Polygonal::StaticMesh* mesh, Info& info) override;

    std::int32_t& sourceChannel() { return parameters_.value<std::int32_t>(0); }
    std::int32_t& destinationChannel() { return parameters_.value<std::int32_t>(1); }

private:
    ModifierParameters parameters_{"UVCopyModifier"};
};

// Exchanges the channel numbers of two channels, in whichever form the mesh
// is stored: a compact mesh's table entries, or an editable mesh's
// attributes (notified, names kept). A channel alone takes the other number.
class UVChannelSwapper : public MeshInstanceModifier {
public:
    UVChannelSwapper(std::vector<Scene::Occurrence*> occurrences, std::int32_t firstChannel,
                     std::int32_t secondChannel);

    std::string getProgressLabel() const override { return "Swapping UV channel"; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void processMesh(Polygonal::Mesh* mesh, Info& info) override;

    std::int32_t& firstChannel() { return parameters_.value<std::int32_t>(0); }
    std::int32_t& secondChannel() { return parameters_.value<std::int32_t>(1); }

private:
    ModifierParameters parameters_{"UVChannelSwapper"};
};

// Removes the channel from the compact mesh; a negative channel removes
// them all.
class UVRemoverModifier : public StaticMeshInstanceModifier {
public:
    UVRemoverModifier(std::vector<Scene::Occurrence*> occurrences, std::int32_t channel);

    std::string getProgressLabel() const override { return "Removing UV"; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void processStaticMesh(Polygonal::StaticMesh* mesh, Info& info) override;

    std::int32_t& channel() { return parameters_.value<std::int32_t>(0); }

private:
    ModifierParameters parameters_{"UVRemoverModifier"};
};

// Destroys the editable mesh's texture coordinates attributes of the
// channel; a negative channel destroys them all.
class TexCoordRemoverModifier : public TessellationInstanceModifier {
public:
    TexCoordRemoverModifier(std::vector<Scene::Occurrence*> occurrences, std::int32_t channel);

    std::string getProgressLabel() const override { return "Removing texture cordinates"; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void processMesh(Polygonal::Tessellation* tessellation, Info& info) override;

    std::int32_t& channel() { return parameters_.value<std::int32_t>(0); }

private:
    ModifierParameters parameters_{"TexCoordRemoverModifier"};
};

// Relaxes the channel's UVs off the seams, `Iterations` passes.
class UVSmoothModifier : public TessellationInstanceModifier {
public:
    UVSmoothModifier(std::vector<Scene::Occurrence*> occurrences, std::int32_t channel,
                     std::int32_t iterations);

    std::string getProgressLabel() const override { return "Smoothing UV"; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void processMesh(Polygonal::Tessellation* tessellation, Info& info) override;

    std::int32_t& channel() { return parameters_.value<std::int32_t>(0); }
    std::int32_t& iterations() { return parameters_.value<std::int32_t>(1); }

private:
    ModifierParameters parameters_{"UVSmoothModifier"};
};

} // namespace Ormel::Algo
