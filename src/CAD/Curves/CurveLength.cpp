// Arc length of a curve piece without breaks: adaptive Gauss-Legendre
// quadrature of the speed |C'|. An interval is split in two until the two
// halves agree with the whole to a relative 1e-10 of the piece's length.

#include "CAD/Curves/Curve.h"

#include <array>
#include <cmath>

namespace Ormel::CAD {

namespace {

constexpr int order = 10;

struct GaussLegendreRule {
    std::array<double, order> nodes{};
    std::array<double, order> weights{};

    // Roots of the Legendre polynomial of the order by Newton's method from
    // the Chebyshev estimates, and their weights.
    GaussLegendreRule() {
        for (int i = 0; i < order; ++i) {
            double x = std::cos(M_PI * (i + 0.75) / (order + 0.5));
            double derivative = 1;
            for (int iteration = 0; iteration < 100; ++iteration) {
                double p0 = 1;
                double p1 = x;
                for (int k = 2; k <= order; ++k) {
                    const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                derivative = order * (x * p1 - p0) / (x * x - 1);
                const double step = p1 / derivative;
                x -= step;
                if (std::fabs(step) < 1e-16)
                    break;
            }
            nodes[i] = x;
            weights[i] = 2 / ((1 - x * x) * derivative * derivative);
        }
    }
};

const GaussLegendreRule& rule() {
    static const GaussLegendreRule instance;
    return instance;
}

double quadrature(const Curve& curve, double a, double b) {
    const GaussLegendreRule& r = rule();
    const double half = 0.5 * (b - a);
    const double centre = 0.5 * (a + b);
    double sum = 0;
    for (int i = 0; i < order; ++i) {
        Geom::Point3 d1;
        curve.evaluate(centre + half * r.nodes[i], &d1, nullptr);
        sum += r.weights[i] * d1.length();
    }
    return sum * half;
}

double adaptive(const Curve& curve, double a, double b, double whole, double tolerance, int depth) {
    const double m = 0.5 * (a + b);
    const double left = quadrature(curve, a, m);
    const double right = quadrature(curve, m, b);
    const double split = left + right;
    if (depth >= 40 || std::fabs(split - whole) <= tolerance || !(m > a && m < b))
        return split;
    return adaptive(curve, a, m, left, tolerance * 0.5, depth + 1) +
           adaptive(curve, m, b, right, tolerance * 0.5, depth + 1);
}

} // namespace

double Curve::integrateSpeed(double from, double to) const {
    if (!(to > from))
        return 0.0;
    const double whole = quadrature(*this, from, to);
    // The tolerance is relative to the piece's length; halving it with each
    // split keeps the sum of the local errors below it.
    const double tolerance = 1e-11 * std::max(std::fabs(whole), 1e-300);
    return adaptive(*this, from, to, whole, tolerance, 0);
}

} // namespace Ormel::CAD
