#include "Geom/Sampling.h"

#include "Geom/Point2.h"
#include "Geom/Point3.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ormel::Geom {

Point3 sampleCosineHemisphere(const Point2& sample, double& pdf) {
    constexpr double pi = std::numbers::pi;
    const double a = 2 * sample.x - 1;
    const double b = 2 * sample.y - 1;
    Point2 disk;
    if (std::fabs(a) >= 1e-12 || std::fabs(b) >= 1e-12) {
        double r, phi;
        if (std::fabs(a) > std::fabs(b)) {
            r = a;
            phi = (pi / 4) * (b / a);
        } else {
            r = b;
            phi = pi / 2 - (pi / 4) * (a / b);
        }
        disk = {r * std::cos(phi), r * std::sin(phi)};
    }
    const double z = std::sqrt(std::max(0.0, 1 - disk.x * disk.x - disk.y * disk.y));
    pdf = z / pi;
    return {disk.x, disk.y, z};
}

} // namespace Ormel::Geom
