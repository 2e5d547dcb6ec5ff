#include "CAD/Surfaces/PlacedPeriodicSurface.h"

#include "CAD/Surfaces/NURBSSurface.h"
#include "Geom/Angles.h"

#include <cmath>
#include <numbers>

namespace Ormel::CAD {

PlacedPeriodicSurface::PlacedPeriodicSurface(const Geom::Matrix4& frame) : PositionableSurface(frame) {}

PlacedPeriodicSurface::PlacedPeriodicSurface(Unregistered unregistered) : PeriodicSurface(unregistered) {}

PlacedPeriodicSurface::~PlacedPeriodicSurface() = default;

Bounds2D PlacedPeriodicSurface::getBounds() const {
    return {{0, 2 * std::numbers::pi}, {-1e12, 1e12}};
}

double PlacedPeriodicSurface::uPeriod() const {
    return 2 * std::numbers::pi;
}

bool PlacedPeriodicSurface::isClosed(bool* closedU, bool* closedV) const {
    if (closedU != nullptr)
        *closedU = true;
    if (closedV != nullptr)
        *closedV = false;
    return true;
}

void PlacedPeriodicSurface::applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet&) {
    transform(matrix);
}

void PlacedPeriodicSurface::placementChanged() {
    markModified();
    invalidateSurfaceCaches();
}

PlacedPeriodicSurface::ArcLayout PlacedPeriodicSurface::layoutArcs(double umin, double umax) {
    ArcLayout arcs;
    const double span = umax - umin;
    if (!(span >= 1e-12))
        return arcs;
    // Up to a quarter turn per arc; a turn and a bit takes five arcs.
    const int count = std::max(1, static_cast<int>(std::ceil((span - 1e-12) / (std::numbers::pi / 2))));
    for (int i = 0; i <= count; ++i)
        arcs.breaks.push_back(umin + span * i / count);
    arcs.knots.assign(3, arcs.breaks.front());
    for (int i = 1; i < count; ++i) {
        arcs.knots.push_back(arcs.breaks[i]);
        arcs.knots.push_back(arcs.breaks[i]);
    }
    arcs.knots.insert(arcs.knots.end(), 3, arcs.breaks.back());
    return arcs;
}

NURBSSurface* PlacedPeriodicSurface::buildArcSurface(const ArcLayout& arcs, const Bounds1D& v, const double radii[2],
                                                     const double heights[2]) const {
    const int count = static_cast<int>(arcs.breaks.size()) - 1;
    Grid<Geom::Point3> points{{}, 2 * count + 1, 2};
    Grid<double> weights{{}, 2 * count + 1, 2};
    for (int i = 0; i <= 2 * count; ++i) {
        const int arc = i / 2;
        const double q = arcs.breaks[arc];
        for (int j = 0; j < 2; ++j) {
            Geom::Point3 local;
            double weight = 1;
            if (i % 2 == 0) {
                local = {radii[j] * std::cos(q), radii[j] * std::sin(q), heights[j]};
            } else {
                const double half = (arcs.breaks[arc + 1] - q) / 2;
                const double h = std::tan(half);
                local = {radii[j] * (std::cos(q) - h * std::sin(q)), radii[j] * (std::sin(q) + h * std::cos(q)),
                         heights[j]};
                weight = std::cos(half);
            }
            points.values.push_back(placePoint(local));
            weights.values.push_back(weight);
        }
    }
    return new NURBSSurface(2, 1, arcs.knots, {v.min, v.min, v.max, v.max}, points, weights);
}

} // namespace Ormel::CAD
