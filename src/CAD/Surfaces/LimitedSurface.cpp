#include "CAD/Surfaces/LimitedSurface.h"

#include "CAD/Curves/Curve.h"
#include "CAD/Module/OrmelCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "CAD/Topology/CoEdge.h"
#include "CAD/Topology/Edge.h"
#include "CAD/Topology/Loop.h"
#include "Geom/AABB.h"
#include "Geom/Ray.h"

#include <algorithm>
#include <cmath>

namespace Ormel::CAD {

namespace {

// The seam walks along a curve or a loop double their step each time; this
// many steps cover any range, and a zero step would never move.
constexpr int maximumSeamSteps = 64;

double polylineLengthOfGrid(const Surface::PointGrid& grid, bool alongU, int fixed) {
    double length = 0;
    const int count = alongU ? grid.uCount : grid.vCount;
    for (int k = 1; k < count; ++k) {
        const int i0 = alongU ? k - 1 : fixed, j0 = alongU ? fixed : k - 1;
        const int i1 = alongU ? k : fixed, j1 = alongU ? fixed : k;
        length += grid.points[static_cast<std::size_t>(i0) * grid.vCount + j0].distance(
            grid.points[static_cast<std::size_t>(i1) * grid.vCount + j1]);
    }
    return length;
}

double toleranceOfDirection(double span, double longest, double tolerance) {
    double value = span / 2;
    if (longest > 1e-12)
        value = std::min(value, span * tolerance / longest);
    value = std::fabs(value);
    return value < 1e-12 ? 1e-12 : value;
}

} // namespace

LimitedSurface::LimitedSurface() = default;

LimitedSurface::LimitedSurface(Unregistered unregistered) : Surface(unregistered) {}

LimitedSurface::~LimitedSurface() = default;

ORMEL_CAD_IDENTITY(LimitedSurface, Surface, TypeCode::LimitedSurface, "LimitedSurface")

void LimitedSurface::invalidateSurfaceCaches() {
    {
        std::lock_guard<std::mutex> lock(closedMutex_);
        closedKnown_ = false;
    }
    {
        std::lock_guard<std::mutex> lock(degenerationMutex_);
        degenerationKnown_ = false;
    }
    {
        std::unique_lock<std::shared_mutex> lock(toleranceMutex_);
        toleranceCache_.clear();
    }
    {
        std::lock_guard<std::mutex> lock(surfaceMutex_);
        fragments_.clear();
    }
    invalidate();
}

std::vector<Geom::Point3> LimitedSurface::evaluateEightSamples() const {
    const Bounds2D b = getBounds();
    const double um = b.u.middle(), vm = b.v.middle();
    return evaluateMany({{b.u.min, b.v.min},
                         {um, b.v.min},
                         {b.u.max, b.v.min},
                         {b.u.min, vm},
                         {b.u.max, vm},
                         {b.u.min, b.v.max},
                         {um, b.v.max},
                         {b.u.max, b.v.max}});
}

bool LimitedSurface::isClosed(bool* closedU, bool* closedV) const {
    bool known = false;
    std::pair<bool, bool> value;
    {
        std::lock_guard<std::mutex> lock(closedMutex_);
        known = closedKnown_;
        value = closed_;
    }
    if (!known) {
        // Computed outside the lock: two threads store the same answer.
        const std::vector<Geom::Point3> p = evaluateEightSamples();
        const double e = OrmelCAD::getPrecision();
        value.first = p[0].distance(p[2]) < e && p[3].distance(p[4]) < e && p[5].distance(p[7]) < e;
        value.second = p[0].distance(p[5]) < e && p[1].distance(p[6]) < e && p[2].distance(p[7]) < e;
        std::lock_guard<std::mutex> lock(closedMutex_);
        closed_ = value;
        closedKnown_ = true;
    }
    if (closedU != nullptr)
        *closedU = value.first;
    if (closedV != nullptr)
        *closedV = value.second;
    return value.first || value.second;
}

bool LimitedSurface::isDegenerated(Degeneration* degeneration) const {
    bool known = false;
    Degeneration value;
    {
        std::lock_guard<std::mutex> lock(degenerationMutex_);
        known = degenerationKnown_;
        value = degeneration_;
    }
    if (!known) {
        const std::vector<Geom::Point3> p = evaluateEightSamples();
        const auto d = [&](int a, int b) { return p[a].distance(p[b]); };
        value.uMin = d(3, 5) + d(0, 3) + d(5, 0) < 1e-12;
        value.uMax = d(4, 7) + d(2, 4) + d(7, 2) < 1e-12;
        value.vMin = d(1, 2) + d(0, 1) + d(2, 0) < 1e-12;
        value.vMax = d(6, 7) + d(5, 6) + d(7, 5) < 1e-12;
        std::lock_guard<std::mutex> lock(degenerationMutex_);
        degeneration_ = value;
        degenerationKnown_ = true;
    }
    if (degeneration != nullptr)
        *degeneration = value;
    return value.any();
}

void LimitedSurface::getParametricTolerances(double tolerance, double& tolU, double& tolV) const {
    {
        std::shared_lock<std::shared_mutex> lock(toleranceMutex_);
        const auto found = toleranceCache_.find(tolerance);
        if (found != toleranceCache_.end()) {
            tolU = found->second.first;
            tolV = found->second.second;
            return;
        }
    }
    const Bounds2D extent = getParametricExtent();
    const Bounds2D region = extent.isEmpty() ? getBounds() : extent;
    PointGrid grid;
    sampleGrid(region, 10, 10, &grid);
    double longestU = 0, longestV = 0;
    for (int j = 0; j < grid.vCount; ++j)
        longestU = std::max(longestU, polylineLengthOfGrid(grid, true, j));
    for (int i = 0; i < grid.uCount; ++i)
        longestV = std::max(longestV, polylineLengthOfGrid(grid, false, i));
    tolU = toleranceOfDirection(region.u.length(), longestU, tolerance);
    tolV = toleranceOfDirection(region.v.length(), longestV, tolerance);
    std::unique_lock<std::shared_mutex> lock(toleranceMutex_);
    toleranceCache_.emplace(tolerance, std::make_pair(tolU, tolV));
}

void LimitedSurface::extendParametricExtent(const Bounds2D& bounds) {
    Surface::extendParametricExtent(bounds);
    std::unique_lock<std::shared_mutex> lock(toleranceMutex_);
    toleranceCache_.clear();
}

Geom::Point2 LimitedSurface::projectPoint(const Geom::Point3& point, double tolerance,
                                          Geom::Point3* projected) const {
    std::lock_guard<std::mutex> lock(surfaceMutex_);
    if (!fragments_.isBuilt())
        fragments_.build(*this, getBounds(), OrmelCAD::getPrecision());
    SurfacePointProjection projection(*this, fragments_, point);
    projection.run(tolerance);
    if (projected != nullptr)
        *projected = projection.surfacePoint;
    return projection.uv;
}

std::size_t LimitedSurface::countFragments() const {
    std::lock_guard<std::mutex> lock(surfaceMutex_);
    if (!fragments_.isBuilt())
        fragments_.build(*this, getBounds(), OrmelCAD::getPrecision());
    return fragments_.countLeaves();
}

Geom::Point2 LimitedSurface::projectPointInBounds(const Geom::Point3& point, const Bounds2D& bounds,
                                                  double tolerance, Geom::Point3* projected) const {
    Geom::Point3 onSurface;
    Geom::Point2 uv = projectPoint(point, tolerance, &onSurface);
    if (projected != nullptr)
        *projected = onSurface;
    bool closedU = false, closedV = false;
    if (isClosed(&closedU, &closedV)) {
        // Past a closed side the point is the one of the nearer side.
        if (closedU && !bounds.u.contains(uv.x, 1e-12)) {
            const double toMin = evaluate({bounds.u.min, uv.y}).distance(onSurface);
            const double toMax = evaluate({bounds.u.max, uv.y}).distance(onSurface);
            uv.x = toMin < toMax ? bounds.u.min : bounds.u.max;
        }
        if (closedV && !bounds.v.contains(uv.y, 1e-12)) {
            const double toMin = evaluate({uv.x, bounds.v.min}).distance(onSurface);
            const double toMax = evaluate({uv.x, bounds.v.max}).distance(onSurface);
            uv.y = toMin < toMax ? bounds.v.min : bounds.v.max;
        }
    }
    uv.x = std::clamp(uv.x, bounds.u.min, std::max(bounds.u.min, bounds.u.max));
    uv.y = std::clamp(uv.y, bounds.v.min, std::max(bounds.v.min, bounds.v.max));
    return uv;
}

bool LimitedSurface::getSeamCounterpart(const Geom::Point2& uv, bool& hasU, double& otherU, bool& hasV,
                                        double& otherV) const {
    hasU = false;
    hasV = false;
    bool closedU = false, closedV = false;
    if (!isClosed(&closedU, &closedV))
        return false;
    double tolU = 0, tolV = 0;
    getParametricTolerances(OrmelCAD::getPrecision(), tolU, tolV);
    const Bounds2D b = getBounds();
    if (closedU) {
        if (std::fabs(uv.x - b.u.max) <= tolU) {
            otherU = uv.x - (b.u.max - b.u.min);
            hasU = true;
        } else if (std::fabs(uv.x - b.u.min) <= tolU) {
            otherU = uv.x + (b.u.max - b.u.min);
            hasU = true;
        }
    }
    if (closedV) {
        if (std::fabs(uv.y - b.v.max) <= tolV) {
            otherV = uv.y - (b.v.max - b.v.min);
            hasV = true;
        } else if (std::fabs(uv.y - b.v.min) <= tolV) {
            otherV = uv.y + (b.v.max - b.v.min);
            hasV = true;
        }
    }
    return hasU || hasV;
}

bool LimitedSurface::containsParameter(const Geom::Point2& uv) const {
    return getBounds().contains(uv.x, uv.y, 1e-12);
}

Geom::Point2 LimitedSurface::resolveSeamSide(const Bounds2D& bounds, const Geom::Point3& point,
                                             const Geom::Point3& direction, double* scoreU, double* scoreV) const {
    if (scoreU != nullptr)
        *scoreU = 0;
    if (scoreV != nullptr)
        *scoreV = 0;
    const double precision = OrmelCAD::getPrecision();
    const Geom::Point2 p = projectPointInBounds(point, bounds, precision, nullptr);
    bool hasU = false, hasV = false;
    double otherU = 0, otherV = 0;
    if (!getSeamCounterpart(p, hasU, otherU, hasV, otherV))
        return p;
    double tolU = 0, tolV = 0;
    getParametricTolerances(precision, tolU, tolV);
    const bool useU = hasU && bounds.u.contains(otherU, tolU);
    const bool useV = hasV && bounds.v.contains(otherV, tolV);
    std::vector<Geom::Point2> candidates{p};
    if (useU)
        candidates.push_back({otherU, p.y});
    if (useV)
        candidates.push_back({p.x, otherV});
    if (useU && useV)
        candidates.push_back({otherU, otherV});
    if (candidates.size() == 1)
        return p;
    const auto score = [&](const Geom::Point2& from, const Geom::Point2& to) {
        return direction.dot((evaluate(to) - evaluate(from)).normalized());
    };
    Geom::Point2 best = p;
    if (useU) {
        double bestScore = -1e12;
        for (Geom::Point2 c : candidates) {
            const bool atMin = bounds.u.isNearerToMin(c.x, 1e-12);
            Geom::Point2 neighbour{c.x, atMin ? c.y - tolV : c.y + tolV};
            if (!bounds.v.contains(neighbour.y, 0)) {
                // The candidate steps inside; its neighbour is the seam point.
                const Geom::Point2 seam = c;
                c.y = atMin ? c.y + tolV : c.y - tolV;
                neighbour = seam;
            }
            const double s = score(c, neighbour);
            if (s > bestScore) {
                bestScore = s;
                best.x = c.x;
            }
        }
        if (scoreU != nullptr)
            *scoreU = bestScore;
    }
    if (useV) {
        double bestScore = -1e12;
        for (Geom::Point2 c : candidates) {
            const bool atMin = bounds.v.isNearerToMin(c.y, 1e-12);
            Geom::Point2 neighbour{atMin ? c.x + tolU : c.x - tolU, c.y};
            if (!bounds.u.contains(neighbour.x, 0)) {
                const Geom::Point2 seam = c;
                c.x = atMin ? c.x - tolU : c.x + tolU;
                neighbour = seam;
            }
            const double s = score(c, neighbour);
            if (s > bestScore) {
                bestScore = s;
                best.y = c.y;
            }
        }
        if (scoreV != nullptr)
            *scoreV = bestScore;
    }
    return best;
}

Geom::Point2 LimitedSurface::projectCurvePointInBounds(const Bounds2D& bounds, const Curve& curve, double t,
                                                       const Bounds1D& range, bool sameDirection) const {
    const auto orientedAt = [&](double at, Geom::Point3& tangent) {
        const Geom::Point3 point = curve.evaluate(at, &tangent);
        tangent = tangent.normalized();
        if (!sameDirection)
            tangent = -tangent;
        return point;
    };
    Geom::Point3 tangent;
    Geom::Point3 point = orientedAt(t, tangent);
    double scoreU = 0, scoreV = 0;
    Geom::Point2 r = resolveSeamSide(bounds, point, tangent, &scoreU, &scoreV);
    bool hasU = false, hasV = false;
    double otherU = 0, otherV = 0;
    if (!getSeamCounterpart(r, hasU, otherU, hasV, otherV))
        return r;
    double step = curve.getParametricTolerance(OrmelCAD::getPrecision());
    if (std::fabs(range.max - t) <= step)
        step = -step;
    bool settledU = !hasU || scoreU >= 0.95;
    bool settledV = !hasV || scoreV >= 0.95;
    for (int count = 0; (!settledU || !settledV) && count < maximumSeamSteps && step != 0; ++count) {
        double next = t + step;
        step *= 2;
        bool last = false;
        if (!range.contains(next, 1e-12)) {
            next = step < 0 ? range.min : range.max;
            last = true;
        }
        point = orientedAt(next, tangent);
        double nextScoreU = 0, nextScoreV = 0;
        const Geom::Point2 moved = resolveSeamSide(bounds, point, tangent, &nextScoreU, &nextScoreV);
        bool movedHasU = false, movedHasV = false;
        double movedOtherU = 0, movedOtherV = 0;
        getSeamCounterpart(moved, movedHasU, movedOtherU, movedHasV, movedOtherV);
        if (!settledU) {
            if (!movedHasU) {
                if (std::fabs(moved.x - r.x) > std::fabs(moved.x - otherU))
                    r.x = otherU;
                settledU = true;
            } else if (nextScoreU > 0.95) {
                settledU = true;
            }
        }
        if (!settledV) {
            if (!movedHasV) {
                if (std::fabs(moved.y - r.y) > std::fabs(moved.y - otherV))
                    r.y = otherV;
                settledV = true;
            } else if (nextScoreV > 0.95) {
                settledV = true;
            }
        }
        if (last)
            break;
    }
    return r;
}

Geom::Point2 LimitedSurface::projectCurvePoint(const Curve& curve, double t, const Bounds1D& range,
                                               bool sameDirection) const {
    return projectCurvePointInBounds(getBounds(), curve, t, range, sameDirection);
}

Geom::Point2 LimitedSurface::projectEdgePointInBounds(const Bounds2D& bounds, Edge* edge, bool orientation,
                                                      double t, Loop* loop, bool sameDirection) const {
    Geom::Point3 tangent;
    Geom::Point3 point = edge->evaluate(t, &tangent);
    tangent = tangent.normalized();
    if (sameDirection != orientation)
        tangent = -tangent;
    Geom::Point2 r = resolveSeamSide(bounds, point, tangent, nullptr, nullptr);
    bool hasU = false, hasV = false;
    double otherU = 0, otherV = 0;
    if (!getSeamCounterpart(r, hasU, otherU, hasV, otherV) || loop == nullptr)
        return r;
    const std::vector<CoEdge*>& coedges = loop->getCoEdges();
    const auto start = std::find_if(coedges.begin(), coedges.end(), [&](const CoEdge* coedge) {
        return coedge != nullptr && coedge->getEdge() == edge && coedge->getOrientation() == orientation;
    });
    if (start == coedges.end())
        return r;
    const double precision = OrmelCAD::getPrecision();
    const auto toleranceOf = [&](const Edge* e) {
        return e->getCurve() != nullptr ? e->getCurve()->getParametricTolerance(precision) : 1e-12;
    };
    const std::size_t startIndex = static_cast<std::size_t>(start - coedges.begin());
    std::size_t index = startIndex;
    const Edge* current = edge;
    bool currentOrientation = orientation;
    double c = t;
    double step = toleranceOf(edge);
    bool forward = orientation;
    if (std::fabs(edge->getBounds().max - c) <= step) {
        forward = !forward;
        step = -step;
    }
    bool settledU = !hasU, settledV = !hasV;
    const bool collapsedIsos = !getDegeneratedIsoParameters().empty();
    for (int count = 0; (!settledU || !settledV) && count < maximumSeamSteps && step != 0; ++count) {
        if (current->getBounds().contains(c + step, 1e-12)) {
            point = current->evaluate(c + step, &tangent);
            tangent = tangent.normalized();
            if (sameDirection != currentOrientation)
                tangent = -tangent;
            const Geom::Point2 moved = resolveSeamSide(bounds, point, tangent, nullptr, nullptr);
            bool movedHasU = false, movedHasV = false;
            double movedOtherU = 0, movedOtherV = 0;
            getSeamCounterpart(moved, movedHasU, movedOtherU, movedHasV, movedOtherV);
            if (!settledU && !movedHasU) {
                if (std::fabs(moved.x - r.x) > std::fabs(moved.x - otherU))
                    r.x = otherU;
                settledU = true;
            }
            if (!settledV && !movedHasV) {
                if (std::fabs(moved.y - r.y) > std::fabs(moved.y - otherV))
                    r.y = otherV;
                settledV = true;
            }
            step *= 2;
            continue;
        }
        if (collapsedIsos)
            break;
        index = forward ? (index + 1) % coedges.size() : (index + coedges.size() - 1) % coedges.size();
        if (index == startIndex || coedges[index] == nullptr || coedges[index]->getEdge() == nullptr)
            break;
        current = coedges[index]->getEdge();
        currentOrientation = coedges[index]->getOrientation();
        if (currentOrientation == forward) {
            c = current->getBounds().min;
            step = toleranceOf(current);
        } else {
            c = current->getBounds().max;
            step = -toleranceOf(current);
        }
    }
    return r;
}

Geom::Point2 LimitedSurface::projectCoEdgePoint(const CoEdge& coEdge, double t, bool sameDirection) const {
    return projectEdgePointInBounds(getBounds(), coEdge.getEdge(), coEdge.getOrientation(), t, coEdge.getLoop(),
                                    sameDirection);
}

Geom::Point2 LimitedSurface::getEdgePointParameters(const Bounds2D& bounds, Edge* edge, bool edgeOrientation,
                                                    double t, Loop* loop, bool faceOrientation) const {
    return projectEdgePointInBounds(bounds, edge, edgeOrientation, t, loop, faceOrientation);
}

Geom::AABB LimitedSurface::computeAABB() const {
    PointGrid grid;
    sampleGrid(getBounds(), 10, 10, &grid);
    Geom::AABB box;
    for (const Geom::Point3& point : grid.points)
        box.addPoint(worldToOwnFrame(point));
    return box;
}

bool LimitedSurface::intersectRay(const Geom::Ray& ray, double* t, double, Geom::Point3* params) {
    // The fragments hold world points: the ray of the own frame goes there.
    const Geom::Point3 origin = ownFrameToWorld(ray.origin);
    const Geom::Point3 direction = ownFrameVectorToWorld(ray.direction);
    Geom::Point2 uv;
    {
        std::lock_guard<std::mutex> lock(surfaceMutex_);
        if (!fragments_.isBuilt())
            fragments_.build(*this, getBounds(), OrmelCAD::getPrecision());
        SurfaceRayIntersection intersection(*this, fragments_, origin, direction);
        intersection.run(0.01);
        if (!intersection.hit)
            return false;
        uv = intersection.uv;
    }
    if (params != nullptr)
        *params = {uv.x, uv.y, 0};
    if (t != nullptr)
        *t = ray.projectPositive(worldToOwnFrame(evaluate(uv)));
    return true;
}

} // namespace Ormel::CAD
