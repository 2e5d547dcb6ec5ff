#include "Geom/Parameterizer1D.h"

#include <cmath>

namespace Ormel::Geom {

void Parameterizer1D::computeParameters() {
    const std::size_t n = points_.size();
    parameters_.assign(n, 0.0);
    switch (mode_) {
    case Mode::ChordLength:
    case Mode::NormalizedChordLength:
        for (std::size_t i = 1; i < n; ++i)
            parameters_[i] = parameters_[i - 1] + points_[i - 1].distance(points_[i]);
        if (mode_ == Mode::NormalizedChordLength && n >= 2 && std::fabs(parameters_[n - 1]) >= 1e-12) {
            const double total = parameters_[n - 1];
            for (std::size_t i = 1; i < n; ++i)
                parameters_[i] /= total;
        }
        break;
    case Mode::Uniform:
    case Mode::NormalizedUniform:
        for (std::size_t i = 1; i < n; ++i)
            parameters_[i] = static_cast<double>(i);
        if (mode_ == Mode::NormalizedUniform && n >= 2)
            for (std::size_t i = 1; i < n; ++i)
                parameters_[i] /= static_cast<double>(n - 1);
        break;
    }
}

} // namespace Ormel::Geom
