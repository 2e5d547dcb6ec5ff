#pragma once
// Smooths a triangle mesh by swapping diagonals where that lowers the angles
// between neighbouring triangle normals, by one of three cost aggregates.

#include <cstdint>

namespace Ormel::Polygonal {

class Edge;
class Tessellation;

class EdgeSwapSmoother {
public:
    // CostEvaluation.
    enum Mode : std::int32_t { SumEvaluation = 0, MaxEvaluation = 1, AverageEvaluation = 2 };

    // With `lock`, every attribute seam (UV and normal seams, patch borders)
    // is marked and never swapped while the smoother lives.
    EdgeSwapSmoother(Tessellation& tessellation, std::int32_t mode, bool lock);
    ~EdgeSwapSmoother();
    EdgeSwapSmoother(const EdgeSwapSmoother&) = delete;
    EdgeSwapSmoother& operator=(const EdgeSwapSmoother&) = delete;

    // Sweeps until one swaps nothing or maxIterations were run; an edge
    // swaps at most once per run. Returns the sweeps run.
    std::int32_t run(std::int32_t maxIterations);
    bool shouldSwap(Edge& edge) const;
    static double aggregateCost(std::int32_t mode, double a, double b, double c, double d, double e);

private:
    Tessellation& tessellation_;
    std::int32_t mode_;
    bool lock_;
};

} // namespace Ormel::Polygonal
