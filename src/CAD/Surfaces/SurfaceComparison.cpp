#include "CAD/Surfaces/SurfaceComparison.h"

#include "CAD/ExceptionCAD.h"
#include "CAD/Surfaces/Surface.h"
#include "Core/Logging/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Ormel::CAD {

namespace {

bool isInfiniteBound(double value) {
    return std::fabs(value - 1e12) <= 1e-12 || std::fabs(value + 1e12) <= 1e-12;
}

void checkFiniteBounds(const Bounds2D& bounds, const char* which) {
    const struct {
        double value;
        const char* end;
        const char* axis;
    } ends[] = {{bounds.u.min, "minimum", "U"},
                {bounds.u.max, "maximum", "U"},
                {bounds.v.min, "minimum", "V"},
                {bounds.v.max, "maximum", "V"}};
    for (const auto& end : ends)
        if (isInfiniteBound(end.value))
            throw ExceptionCAD("The %s value of the Bounds on the %s axis is Infinite, impossible of discritize the "
                               "%s surface",
                               "", "", 0, end.end, end.axis, which);
}

void repairSeamSide(std::vector<double>& list, double lo, double hi, double tolerance) {
    const std::size_t last = list.size() - 1;
    if (std::fabs(list[0] - hi) < tolerance && std::fabs(list[0] - list[1]) > std::fabs(lo - list[1]))
        list[0] = lo;
    if (std::fabs(list[0] - lo) < tolerance && std::fabs(list[0] - list[1]) > std::fabs(hi - list[1]))
        list[0] = hi;
    if (std::fabs(list[last] - hi) < tolerance &&
        std::fabs(list[last] - list[last - 1]) > std::fabs(lo - list[last - 1]))
        list[last] = lo;
    if (std::fabs(list[last] - lo) < tolerance &&
        std::fabs(list[last] - list[last - 1]) > std::fabs(hi - list[last - 1]))
        list[last] = hi;
}

} // namespace

bool isSameSurface(const Surface& first, const Surface& second, double tolerance, bool* coversBothDirections) {
    const Bounds2D a = first.getBounds();
    const Bounds2D b = second.getBounds();
    checkFiniteBounds(a, "first");
    checkFiniteBounds(b, "second");
    return isSameSurfaceInBounds(first, second, {a.u.intersection(b.u), a.v.intersection(b.v)}, tolerance,
                                 coversBothDirections);
}

bool isSameSurfaceInBounds(const Surface& first, const Surface& second, const Bounds2D& bounds, double tolerance,
                           bool* coversBothDirections) {
    if (!bounds.isInside(first.getBounds()))
        throw ExceptionCAD("The bounds giving in arguments is bigger than the first surface", "", "", 0);
    if (!bounds.isInside(second.getBounds()))
        throw ExceptionCAD("The bounds giving in arguments is bigger than the second surface", "", "", 0);
    constexpr int count = 11;
    Surface::PointGrid samples;
    const Surface::ParameterLists parameters = first.sampleGrid(bounds, count, count, &samples);
    const double start = std::min(bounds.u.min, bounds.v.min);
    std::vector<double> rowMax(count, start), columnMax(count, start);
    std::vector<Geom::Point3> projected(samples.points.size());
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j) {
            const std::size_t k = static_cast<std::size_t>(i) * count + j;
            const Geom::Point2 uv = second.projectPoint(samples.points[k], tolerance, &projected[k]);
            rowMax[i] = std::max(rowMax[i], uv.x);
            columnMax[j] = std::max(columnMax[j], uv.y);
        }
    bool closedU = false, closedV = false;
    if (second.isClosed(&closedU, &closedV)) {
        double tolU = 0, tolV = 0;
        first.getParametricTolerances(tolerance, tolU, tolV);
        if (closedU)
            repairSeamSide(rowMax, bounds.u.min, bounds.u.max, tolU);
        if (closedV)
            repairSeamSide(columnMax, bounds.v.min, bounds.v.max, tolV);
    }
    if (coversBothDirections != nullptr)
        *coversBothDirections = std::fabs(parameters.second[0] - columnMax[count - 1]) *
                                    std::fabs(parameters.first[0] - rowMax[count - 1]) >
                                0;
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j) {
            const std::size_t k = static_cast<std::size_t>(i) * count + j;
            if (samples.points[k].distance(projected[k]) > tolerance) {
                Core::printWarning("Prob : u(%d) v(%d)", i, j);
                return false;
            }
        }
    return true;
}

} // namespace Ormel::CAD
