#pragma once
// Modifiers that rearrange existing UVs across the whole selection at once:
// normalisation into the unit square (per part or in one space shared by
// all parts) and island stitching. Both run on the calling thread with every
// selected part; a part that fails is logged and the call goes on.

#include "Algo/Framework/MultiModifier.h"
#include "Algo/Parameters/ModifierParameters.h"
#include "Geom/AABR.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::Polygonal {
class StaticMesh;
}

namespace Ormel::Algo {

class NormalizeUVModifier : public MultiInstancesModifier {
public:
    // A negative destination is the source channel.
    NormalizeUVModifier(std::vector<Scene::Occurrence*> occurrences, std::int32_t sourceChannel,
                        std::int32_t destinationChannel, bool uniform, bool shared, bool ignoreNullIslands);

    std::string getProgressLabel() const override { return "Normalizing UV"; }
    bool acceptsMeshParts() const override { return true; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    // Bounds of every mesh's source UVs as one parallel group, then the
    // normalisation of every mesh as a second one. A mesh without the source
    // channel fails its jobs only ("invalid channel", then "The mesh has no
    // UV on channel %d\n").
    void processInstances(std::vector<Info>& infos) override;

    std::int32_t& sourceChannel() { return parameters_.value<std::int32_t>(0); }
    std::int32_t& destinationChannel() { return parameters_.value<std::int32_t>(1); }
    bool& uniform() { return parameters_.value<bool>(2); }
    bool& shared() { return parameters_.value<bool>(3); }
    bool& ignoreNullIslands() { return parameters_.value<bool>(4); }

private:
    ModifierParameters parameters_{"NormalizeUVModifier"};
};

// The rectangle of the channel's UVs: every UV, or, ignoring null islands,
// the bounds of the islands wider or higher than 1e-12 (empty for a mesh
// without the channel). Without ignoring them, a missing channel is
// ExceptionPolygonal "invalid channel".
Geom::AABR uvBoundsOf(const Polygonal::StaticMesh& mesh, std::int32_t channel, bool ignoreNullIslands);

// Writes the destination channel (added when missing, a copy of the source
// when the two differ) mapped from `rectangle` into the unit square, with
// the smaller of the two scales on both axes when uniform. An axis of zero
// extent is only translated (scale 1), and an empty rectangle changes no
// value. ExceptionAlgo "The mesh has no UV on channel %d\n" without source.
void normalizeUVsOf(Polygonal::StaticMesh& mesh, std::int32_t source, std::int32_t destination,
                    const Geom::AABR& rectangle, bool uniform);

class StitchUVModifier : public MultiInstancesModifier {
public:
    StitchUVModifier(std::vector<Scene::Occurrence*> occurrences, std::int32_t channel);

    std::string getProgressLabel() const override { return "Stitching UV"; }
    bool acceptsMeshParts() const override { return true; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    // The stitcher's error is logged; the meshes are written back.
    void processInstances(std::vector<Info>& infos) override;

    std::int32_t& channel() { return parameters_.value<std::int32_t>(0); }

private:
    ModifierParameters parameters_{"StitchUVModifier"};
};

} // namespace Ormel::Algo
