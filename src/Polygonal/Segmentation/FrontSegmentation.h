#pragma once
// Cuts a tessellation into patches that flatten with little distortion:
// patches grow one after the other from the largest free polygon, by a front
// of vertices taken in increasing order of their angle sum, and stop at a
// vertex too far from flat or once they absorbed too much distortion.

#include <unordered_map>
#include <vector>

namespace Ormel::Polygonal {

class PatchAttribute;
class Polygon;
class Tessellation;
class Vertex;

class FrontSegmentation {
public:
    // Runs the whole segmentation: one PatchAttribute per patch on the
    // tessellation, and the edges between fronts flagged in a lines of
    // interest attribute named "LoI". A threshold of 0 or less sets no limit.
    FrontSegmentation(Tessellation& tessellation, double localThreshold, double globalThreshold);
    FrontSegmentation(const FrontSegmentation&) = delete;
    FrontSegmentation& operator=(const FrontSegmentation&) = delete;

    const std::vector<PatchAttribute*>& getPatches() const { return patches_; }

private:
    void run();
    PatchAttribute* growPatch(Polygon* seed);
    void flagFrontLines();

    double localThreshold_;
    double globalThreshold_;
    Tessellation& tessellation_;
    std::vector<PatchAttribute*> patches_;
    // The distortion value of every manifold face vertex, while it runs.
    const std::unordered_map<Vertex*, double>* values_ = nullptr;
};

} // namespace Ormel::Polygonal
