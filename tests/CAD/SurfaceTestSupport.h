#pragma once
// Surfaces the surface tests share, and the oracles they compare against:
// central finite differences of all five derivatives, and a brute-force
// nearest point (a dense parameter grid, then repeated zooming around the
// best node) that knows nothing of fragments.

#include "CADTestSupport.h"

#include "CAD/Surfaces/NURBSSurface.h"
#include "CAD/Surfaces/Surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace Ormel::CAD::Testing {

// The unit sphere as a rational surface of revolution over [0, 1] × [0, 1]:
// a full circle in u, a half circle from pole to pole in v (both sides
// v = 0 and v = 1 collapse), times `radius`.
inline NURBSSurface* makeNURBSSphere(double radius) {
    const double w = std::sqrt(0.5);
    const double circle[9][3] = {{1, 0, 1}, {1, 1, w},   {0, 1, 1},  {-1, 1, w}, {-1, 0, 1},
                                 {-1, -1, w}, {0, -1, 1}, {1, -1, w}, {1, 0, 1}};
    const double half[5][3] = {{0, -1, 1}, {1, -1, w}, {1, 0, 1}, {1, 1, w}, {0, 1, 1}};
    Grid<Geom::Point3> points{{}, 9, 5};
    Grid<double> weights{{}, 9, 5};
    for (const auto& c : circle)
        for (const auto& h : half) {
            points.values.push_back(Geom::Point3{c[0] * h[0], c[1] * h[0], h[1]} * radius);
            weights.values.push_back(c[2] * h[2]);
        }
    return new NURBSSurface(2, 2, {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1}, {0, 0, 0, 0.5, 0.5, 1, 1, 1},
                            points, weights);
}

// A bicubic patch of n × n poles over [0, 1]², a bumpy height field.
inline NURBSSurface* makeBumpyPatch(int n) {
    Grid<Geom::Point3> points{{}, n, n};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            points.values.push_back({double(i), double(j), std::sin(i * 0.9) * std::cos(j * 0.7) * 2});
    const std::vector<double> knots = makeUniformClampedKnots(3, n, 0, 1);
    return new NURBSSurface(3, 3, knots, knots, points, Grid<double>{});
}

// Every derivative the surface reports against central differences of the
// derivative one order below.
inline void expectDerivativesMatchDifferences(const Surface& surface, const Geom::Point2& uv,
                                              const std::string& label, double h = 1e-5, double tolerance = 1e-5) {
    Geom::Point3 du, dv, duu, dvv, duv;
    surface.evaluate(uv, &du, &dv, &duu, &dvv, &duv);
    const auto at = [&](double u, double v, int which) {
        Geom::Point3 a, b;
        const Geom::Point3 p = surface.evaluate({u, v}, &a, &b);
        return which == 0 ? p : (which == 1 ? a : b);
    };
    const double scale = 1 + std::max({du.length(), dv.length(), duu.length(), dvv.length()});
    const auto check = [&](const Geom::Point3& reported, const Geom::Point3& estimated, const char* name) {
        EXPECT_LT(reported.distance(estimated), tolerance * scale) << label << " " << name << " at (" << uv.x << ", "
                                                                     << uv.y << ")";
    };
    check(du, (at(uv.x + h, uv.y, 0) - at(uv.x - h, uv.y, 0)) / (2 * h), "du");
    check(dv, (at(uv.x, uv.y + h, 0) - at(uv.x, uv.y - h, 0)) / (2 * h), "dv");
    check(duu, (at(uv.x + h, uv.y, 1) - at(uv.x - h, uv.y, 1)) / (2 * h), "duu");
    check(dvv, (at(uv.x, uv.y + h, 2) - at(uv.x, uv.y - h, 2)) / (2 * h), "dvv");
    check(duv, (at(uv.x, uv.y + h, 1) - at(uv.x, uv.y - h, 1)) / (2 * h), "duv");
}

// The distance from a point to the surface over the bounds, by brute force.
inline double bruteForceDistance(const Surface& surface, const Bounds2D& bounds, const Geom::Point3& point,
                                 Geom::Point2* best = nullptr) {
    constexpr int n = 80;
    double bestDistance = 1e300;
    Geom::Point2 bestUV;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            const Geom::Point2 uv{bounds.u.min + bounds.u.length() * i / n, bounds.v.min + bounds.v.length() * j / n};
            const double d = surface.evaluate(uv).distance(point);
            if (d < bestDistance) {
                bestDistance = d;
                bestUV = uv;
            }
        }
    double stepU = bounds.u.length() / n, stepV = bounds.v.length() / n;
    for (int round = 0; round < 40; ++round) {
        const Geom::Point2 centre = bestUV;
        for (int i = -4; i <= 4; ++i)
            for (int j = -4; j <= 4; ++j) {
                const Geom::Point2 uv{std::clamp(centre.x + stepU * i / 4, bounds.u.min, bounds.u.max),
                                      std::clamp(centre.y + stepV * j / 4, bounds.v.min, bounds.v.max)};
                const double d = surface.evaluate(uv).distance(point);
                if (d < bestDistance) {
                    bestDistance = d;
                    bestUV = uv;
                }
            }
        stepU *= 0.5;
        stepV *= 0.5;
    }
    if (best != nullptr)
        *best = bestUV;
    return bestDistance;
}

} // namespace Ormel::CAD::Testing
