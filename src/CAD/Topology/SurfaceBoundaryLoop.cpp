// The loop around a parameter rectangle of a surface (a face over a whole
// surface).

#include "CAD/Curves/Analytic/LineCurves.h"
#include "CAD/Curves/SurfacicCurve.h"
#include "CAD/Surfaces/Surface.h"
#include "CAD/Topology/CoEdge.h"
#include "CAD/Topology/Edge.h"
#include "CAD/Topology/Loop.h"

#include <cmath>

namespace Ormel::CAD {

namespace {

struct BoundarySide {
    Edge* edge = nullptr;
    SegmentCurve* curve2D = nullptr;
    bool orientation = true;
};

SegmentCurve* newParameterSegment(double u0, double v0, double u1, double v1) {
    return new SegmentCurve(Geom::Point3(u0, v0, 0), Geom::Point3(u1, v1, 0));
}

BoundarySide newBoundarySide(Surface* surface, double u0, double v0, double u1, double v1) {
    BoundarySide side;
    side.curve2D = newParameterSegment(u0, v0, u1, v1);
    side.edge = new Edge(new SurfacicCurve(surface, side.curve2D));
    return side;
}

bool spansOnePeriod(bool periodic, double length, double period) {
    return periodic && std::abs(length - period) <= 1e-12;
}

} // namespace

Loop* Loop::createSurfaceBoundary(Surface* surface, const Bounds2D& rectangle) {
    Surface::Degeneration collapsed;
    surface->isDegenerated(&collapsed);
    bool periodicU = false, periodicV = false;
    double periodU = 0, periodV = 0;
    surface->isPeriodic(&periodicU, &periodicV, &periodU, &periodV);
    const double umin = rectangle.u.min, umax = rectangle.u.max;
    const double vmin = rectangle.v.min, vmax = rectangle.v.max;

    std::vector<BoundarySide> sides;
    BoundarySide bottom, right;
    if (!collapsed.vMin) {
        bottom = newBoundarySide(surface, umin, vmin, umax, vmin);
        sides.push_back(bottom);
    }
    if (!collapsed.uMax) {
        right = newBoundarySide(surface, umax, vmin, umax, vmax);
        sides.push_back(right);
    }
    if (!collapsed.vMax) {
        if (bottom.edge != nullptr && spansOnePeriod(periodicV, vmax - vmin, periodV))
            sides.push_back({bottom.edge, newParameterSegment(umin, vmax, umax, vmax), false});
        else
            sides.push_back(newBoundarySide(surface, umax, vmax, umin, vmax));
    }
    if (!collapsed.uMin) {
        if (right.edge != nullptr && spansOnePeriod(periodicU, umax - umin, periodU))
            sides.push_back({right.edge, newParameterSegment(umin, vmin, umin, vmax), false});
        else
            sides.push_back(newBoundarySide(surface, umin, vmax, umin, vmin));
    }

    std::vector<CoEdge*> coedges;
    for (const BoundarySide& side : sides)
        coedges.push_back(new CoEdge(side.edge, side.orientation, surface, side.curve2D));
    return new Loop(coedges, true, true);
}

} // namespace Ormel::CAD
