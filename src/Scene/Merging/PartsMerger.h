#pragma once
// Merges many part occurrences into few: all parts that can share one
// geometry, or, by material, all parts that look the same. The constructor
// runs the merge; the merged occurrences are the result.

#include "Scene/Editing/TreeRestructuring.h"

#include <vector>

namespace Ormel::Scene {

class Occurrence;

class PartsMerger {
public:
    PartsMerger(const std::vector<Occurrence*>& partOccurrences, bool byMaterial, bool mergeWithoutMaterial,
                MergeHiddenPartsMode hiddenPartsMode);

    // In group order (material, visibility, animation owner, shape kind).
    const std::vector<Occurrence*>& mergedOccurrences() const { return merged_; }

private:
    void run();

    bool byMaterial_;
    bool mergeWithoutMaterial_;
    MergeHiddenPartsMode hiddenPartsMode_;
    std::vector<Occurrence*> merged_;
    std::vector<Occurrence*> partOccurrences_;
};

} // namespace Ormel::Scene
