#pragma once
// One parameter per point of a 3D point sequence, by chord length or
// uniformly, optionally normalised to run from 0 to 1.

#include "Geom/Point3.h"

#include <cstdint>
#include <vector>

namespace Ormel::Geom {

class Parameterizer1D {
public:
    enum class Mode : int32_t {
        ChordLength = 0,
        NormalizedChordLength = 1,
        Uniform = 2,
        NormalizedUniform = 3,
    };

    Parameterizer1D(std::vector<Point3> points, Mode mode) : points_(std::move(points)), mode_(mode) {}

    // Replaces the parameters: one per point, 0 for the first. A normalised
    // mode leaves them unscaled when the total is below 1e-12 or there is
    // only one point; a mode outside the list gives all 0.
    void computeParameters();
    const std::vector<double>& getParameters() const { return parameters_; }
    const std::vector<Point3>& getPoints() const { return points_; }
    Mode getMode() const { return mode_; }

private:
    std::vector<Point3> points_;
    std::vector<double> parameters_;
    Mode mode_;
};

} // namespace Ormel::Geom
