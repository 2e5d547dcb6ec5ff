#pragma once
// Quadric edge-collapse decimation put to work on the scene: each part on
// its own down to an error bound, or the whole selection together down to
// one triangle target, or a chain of levels of detail added under the
// selected occurrences as instanced children while the sources stay as
// they were. Counts and targets are 64-bit: a selection of tens of millions
// of triangles times a ratio does not fit 32 bits.

#include "Algo/Framework/ShapeInstanceModifiers.h"
#include "Algo/Parameters/ModifierParameters.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Ormel::Polygonal {
class EdgeContraction;
}

namespace Ormel::Algo {

// The weights and switches of one contraction, copied into it.
struct EdgeContractionParameters {
    // 1e12 with protectTopology, else 0 (see withProtectTopology).
    double topologyPenalty = 0;
    bool useVertexWeights = true;
    double boundaryWeight = 1;
    double UVWeight = 1;
    double normalWeight = 1;
    double UVSeamWeight = 10;
    double sharpNormalWeight = 1;
    bool forceTarget = true;
    bool protectTopology = false;
    bool forbidUVFoldovers = true;
    // -1 (any negative value) is no limit.
    double UVSeamMaxDeviation = -1;
    double UVMaxDeviation = -1;
    // Radians.
    double normalMaxDeviation = -1;

    // The record with topologyPenalty derived from protectTopology.
    EdgeContractionParameters withDerivedPenalty() const;
    void copyTo(Polygonal::EdgeContraction& contraction) const;
};

// The triangle target of a ratio (a percentage) of a count: count x ratio
// truncated to an integer, then divided by 100 in integer arithmetic; 0 for
// a ratio that gives no finite positive product.
std::int64_t ratioTargetCount(std::int64_t triangleCount, double ratio);

class DecimateQuadricQualityModifier : public TessellationInstanceModifier {
public:
    DecimateQuadricQualityModifier(std::vector<Scene::Occurrence*> occurrences, double errorMax,
                                   const EdgeContractionParameters& parameters);

    std::string getProgressLabel() const override { return "Decimating"; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void processMesh(Polygonal::Tessellation* tessellation, Info& info) override;

    double& errorMax() { return properties_.value<double>(0); }

    EdgeContractionParameters parameters;

private:
    ModifierParameters properties_{"DecimateQuadricQualityModifier"};
};

class DecimateQuadricTargetModifier : public Modifier {
public:
    // One target for the whole selection; 0 or less means no count target.
    DecimateQuadricTargetModifier(std::vector<Scene::Occurrence*> occurrences, std::int64_t targetCount,
                                  const EdgeContractionParameters& parameters);
    // A chain of levels, one per count, largest first ("LOD1" the largest).
    DecimateQuadricTargetModifier(std::vector<Scene::Occurrence*> occurrences,
                                  std::vector<std::int64_t> targetCounts,
                                  const EdgeContractionParameters& parameters);
    ~DecimateQuadricTargetModifier() override;

    std::string getProgressLabel() const override { return "Decimating"; }
    bool acceptsMeshParts() const override { return true; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void apply() override;

    bool& createLODChain() { return properties_.value<bool>(0); }

    std::int64_t targetCount = 0;
    std::vector<std::int64_t> targetCounts;
    EdgeContractionParameters parameters;

protected:
    // The contraction of a run (a test replaces it to inject failures).
    virtual std::unique_ptr<Polygonal::EdgeContraction> createContraction() const;

public:
    // The state of one apply.
    class Run;

private:
    ModifierParameters properties_{"DecimateQuadricTargetModifier"};
};

} // namespace Ormel::Algo
