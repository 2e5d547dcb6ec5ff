#pragma once
// The two-sided Hausdorff distance between two triangle meshes, estimated by
// sampling: points drawn on each mesh with a density proportional to area,
// each measured against the other mesh's nearest triangle (found through a
// uniform grid of the triangles' boxes). Used to compare simplifications.

#include "Geom/Point3.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <unordered_map>
#include <vector>

namespace Ormel::Bench {

using MeshTriangle = std::array<Geom::Point3, 3>;

inline Geom::Point3 closestOnBenchTriangle(const Geom::Point3& p, const MeshTriangle& t) {
    const Geom::Point3 &a = t[0], &b = t[1], &c = t[2];
    const Geom::Point3 ab = b - a, ac = c - a, ap = p - a;
    const double d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0)
        return a;
    const Geom::Point3 bp = p - b;
    const double d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3)
        return b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return a + ab * (d1 / (d1 - d3));
    const Geom::Point3 cp = p - c;
    const double d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6)
        return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const double sum = va + vb + vc;
    if (!(sum > 0))
        return a;
    return a + ab * (vb / sum) + ac * (vc / sum);
}

class TriangleGrid {
public:
    explicit TriangleGrid(const std::vector<MeshTriangle>& triangles) : triangles_(triangles) {
        low_ = {1e300, 1e300, 1e300};
        Geom::Point3 high{-1e300, -1e300, -1e300};
        for (const auto& t : triangles)
            for (const auto& p : t)
                for (int k = 0; k < 3; ++k) {
                    low_[k] = std::min(low_[k], p[k]);
                    high[k] = std::max(high[k], p[k]);
                }
        const double diagonal = (high - low_).length();
        cell_ = std::max(diagonal / std::cbrt(std::max<double>(1, double(triangles.size()))) * 2, 1e-9);
        for (std::size_t i = 0; i < triangles.size(); ++i) {
            std::array<std::int64_t, 3> lo{}, hi{};
            for (int k = 0; k < 3; ++k) {
                const double mn = std::min({triangles[i][0][k], triangles[i][1][k], triangles[i][2][k]});
                const double mx = std::max({triangles[i][0][k], triangles[i][1][k], triangles[i][2][k]});
                lo[static_cast<std::size_t>(k)] = index(mn, k);
                hi[static_cast<std::size_t>(k)] = index(mx, k);
            }
            for (std::int64_t x = lo[0]; x <= hi[0]; ++x)
                for (std::int64_t y = lo[1]; y <= hi[1]; ++y)
                    for (std::int64_t z = lo[2]; z <= hi[2]; ++z)
                        cells_[key(x, y, z)].push_back(static_cast<std::uint32_t>(i));
        }
    }

    // Distance to the nearest triangle: shells of cells around the point
    // until the nearest found lies within the searched radius.
    double distance(const Geom::Point3& p) const {
        const std::int64_t cx = index(p.x, 0), cy = index(p.y, 1), cz = index(p.z, 2);
        double best = 1e300;
        for (std::int64_t r = 0; r < 4096; ++r) {
            for (std::int64_t x = cx - r; x <= cx + r; ++x)
                for (std::int64_t y = cy - r; y <= cy + r; ++y)
                    for (std::int64_t z = cz - r; z <= cz + r; ++z) {
                        if (std::max({std::llabs(x - cx), std::llabs(y - cy), std::llabs(z - cz)}) != r)
                            continue;
                        const auto found = cells_.find(key(x, y, z));
                        if (found == cells_.end())
                            continue;
                        for (std::uint32_t i : found->second)
                            best = std::min(best, (p - closestOnBenchTriangle(p, triangles_[i])).length());
                    }
            if (best <= double(r) * cell_)
                break;
        }
        return best;
    }

private:
    std::int64_t index(double v, int axis) const { return static_cast<std::int64_t>(std::floor((v - low_[axis]) / cell_)); }
    static std::int64_t key(std::int64_t x, std::int64_t y, std::int64_t z) {
        return (x & 0x1FFFFF) | ((y & 0x1FFFFF) << 21) | ((z & 0x1FFFFF) << 42);
    }

    const std::vector<MeshTriangle>& triangles_;
    Geom::Point3 low_;
    double cell_ = 1;
    std::unordered_map<std::int64_t, std::vector<std::uint32_t>> cells_;
};

// Largest distance from `samples` area-weighted points of `from` to `to`.
inline double oneSidedSampledDistance(const std::vector<MeshTriangle>& from, const std::vector<MeshTriangle>& to,
                                      std::size_t samples, std::uint32_t seed) {
    TriangleGrid grid(to);
    std::vector<double> cumulative;
    double total = 0;
    for (const auto& t : from) {
        total += (t[1] - t[0]).cross(t[2] - t[0]).length() / 2;
        cumulative.push_back(total);
    }
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    double worst = 0;
    for (std::size_t s = 0; s < samples; ++s) {
        const auto pick = std::lower_bound(cumulative.begin(), cumulative.end(), unit(random) * total) - cumulative.begin();
        const auto& t = from[static_cast<std::size_t>(std::min<std::ptrdiff_t>(pick, std::ptrdiff_t(from.size()) - 1))];
        double u = unit(random), v = unit(random);
        if (u + v > 1) {
            u = 1 - u;
            v = 1 - v;
        }
        worst = std::max(worst, grid.distance(t[0] + (t[1] - t[0]) * u + (t[2] - t[0]) * v));
    }
    return worst;
}

inline double sampledHausdorff(const std::vector<MeshTriangle>& a, const std::vector<MeshTriangle>& b,
                               std::size_t samples) {
    return std::max(oneSidedSampledDistance(a, b, samples, 1), oneSidedSampledDistance(b, a, samples, 2));
}

} // namespace Ormel::Bench
