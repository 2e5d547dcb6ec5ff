#include "CAD/Topology/ParametricDomain.h"

#include "CAD/Curves/LimitedCurve.h"
#include "CAD/Curves/PolylineCurve.h"
#include "CAD/ExceptionCAD.h"
#include "CAD/Module/OrmelCAD.h"
#include "CAD/Surfaces/Surface.h"
#include "CAD/Topology/CoEdge.h"
#include "CAD/Topology/Edge.h"
#include "CAD/Topology/Loop.h"
#include "CAD/Tools/LoopEdgeOnSurfaceProjection.h"
#include "Core/Exception.h"
#include "Core/Persistence/Serializer.h"

#include <algorithm>
#include <cmath>

namespace Ormel::CAD {

namespace {

// The coordinate a line of the axis fixes (u for axis 0) and the other one.
double domainCoordinate(const Geom::Point2& p, int axis) {
    return axis == 0 ? p.x : p.y;
}

double domainOther(const Geom::Point2& p, int axis) {
    return axis == 0 ? p.y : p.x;
}

double domainSurfaceTolerance(const Surface& surface) {
    double tolU = 0, tolV = 0;
    surface.getParametricTolerances(OrmelCAD::getPrecision(), tolU, tolV);
    return std::min(tolU, tolV);
}

// Crossings of one closed polyline: a vertex on the line counts once, a
// segment along the line adds its ends through its neighbours.
void polylineIsoCrossings(const std::vector<Geom::Point2>& points, int axis, double value, std::vector<double>& out,
                          int* nearestSegment) {
    const std::size_t n = points.size();
    bool previousEndedOnLine = false;
    bool firstStartedOnLine = false;
    double smallest = 1e12;
    for (std::size_t k = 0; k < n; ++k) {
        const Geom::Point2& start = points[k];
        const Geom::Point2& end = points[(k + 1) % n];
        const double a = domainCoordinate(start, axis);
        const double b = domainCoordinate(end, axis);
        if (std::fabs(a - b) <= 1e-12)
            continue;
        if (value < std::min(a, b) || value > std::max(a, b)) {
            previousEndedOnLine = false;
            continue;
        }
        const bool startsOnLine = std::fabs(value - a) <= 1e-12;
        const bool endsOnLine = std::fabs(value - b) <= 1e-12;
        if (k == 0)
            firstStartedOnLine = startsOnLine;
        const bool skip = (startsOnLine && previousEndedOnLine) || (k + 1 == n && firstStartedOnLine && endsOnLine);
        if (!skip) {
            const double oa = domainOther(start, axis);
            const double crossing = (domainOther(end, axis) - oa) * (value - a) / (b - a) + oa;
            out.push_back(crossing);
            if (crossing < smallest) {
                smallest = crossing;
                if (nearestSegment != nullptr)
                    *nearestSegment = static_cast<int>(k);
            }
        }
        previousEndedOnLine = endsOnLine;
    }
}

// +1 when the crossing nearest to `at` has an odd rank (1st, 3rd, ...), -1
// for an even rank, 0 for no or an odd number of crossings.
int domainRankSign(const std::vector<double>& crossings, double at) {
    if (crossings.empty() || crossings.size() % 2 != 0)
        return 0;
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < crossings.size(); ++i)
        if (std::fabs(crossings[i] - at) < std::fabs(crossings[nearest] - at))
            nearest = i;
    return nearest % 2 == 0 ? 1 : -1;
}

} // namespace

void ParametricDomain::Box::add(const Geom::Point2& p) {
    umin = std::min(umin, p.x);
    vmin = std::min(vmin, p.y);
    umax = std::max(umax, p.x);
    vmax = std::max(vmax, p.y);
}

void ParametricDomain::Box::add(const Box& other) {
    umin = std::min(umin, other.umin);
    vmin = std::min(vmin, other.vmin);
    umax = std::max(umax, other.umax);
    vmax = std::max(vmax, other.vmax);
}

void ParametricDomain::clear() {
    loops_.clear();
    boxes_.clear();
    bounds_ = Box();
}

double ParametricDomain::polylineLength(const std::vector<Geom::Point2>& points, bool closed) {
    double length = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    if (closed && points.size() > 1)
        length += std::hypot(points.front().x - points.back().x, points.front().y - points.back().y);
    return length;
}

std::vector<Geom::Point2> ParametricDomain::discretizeLoop(const Loop* loop, const Surface* surface, double& gap,
                                                           bool forward) const {
    std::vector<Geom::Point2> polyline;
    gap = 0;
    const std::vector<CoEdge*>& coedges = loop->getCoEdges();
    if (coedges.empty())
        return polyline;
    const double tolerance = domainSurfaceTolerance(*surface);
    const double precision = OrmelCAD::getPrecision();
    for (std::size_t step = 0; step < coedges.size(); ++step) {
        const CoEdge* coedge = coedges[forward ? step : coedges.size() - 1 - step];
        const bool wanted = forward ? coedge->getOrientation() : !coedge->getOrientation();
        const Edge* edge = coedge->getEdge();
        const CoEdge* onSurface = edge->findCoEdge(surface, loop, wanted);
        std::vector<Geom::Point2> piece;
        if (onSurface != nullptr && onSurface->getCurve2D() != nullptr) {
            std::vector<Geom::Point3> points;
            onSurface->getCurve2D()->discretizeMaxSag(tolerance, &points, false);
            for (const Geom::Point3& p : points)
                piece.push_back({p.x, p.y});
        } else {
            // Without a 2D curve the edge is projected on the surface, on
            // the seam side the walk follows.
            LoopEdgeOnSurfaceProjection projection(const_cast<CoEdge*>(coedge), surface, precision, forward);
            PolylineCurve* projected = projection.run();
            std::vector<Geom::Point3> points;
            try {
                projected->discretizeMaxSag(edge->getBounds(), tolerance, &points, false);
            } catch (...) {
                destroyEntity(projected);
                throw;
            }
            destroyEntity(projected);
            for (const Geom::Point3& p : points)
                piece.push_back({p.x, p.y});
        }
        if (!wanted)
            std::reverse(piece.begin(), piece.end());
        if (piece.empty())
            continue;
        std::size_t from = 0;
        if (!polyline.empty()) {
            const double distance = std::hypot(piece.front().x - polyline.back().x, piece.front().y - polyline.back().y);
            gap += distance;
            if (distance <= tolerance)
                from = 1;
        }
        polyline.insert(polyline.end(), piece.begin() + static_cast<std::ptrdiff_t>(from), piece.end());
    }
    if (polyline.size() > 1) {
        const double closing =
            std::hypot(polyline.front().x - polyline.back().x, polyline.front().y - polyline.back().y);
        gap += closing;
        if (closing < tolerance)
            polyline.pop_back();
    }
    return collapseDegeneratedSides(polyline, *surface);
}

std::vector<Geom::Point2> ParametricDomain::collapseDegeneratedSides(const std::vector<Geom::Point2>& polyline,
                                                                     const Surface& surface) const {
    Surface::Degeneration collapsed;
    if (!surface.isLimited() || !surface.isDegenerated(&collapsed) || polyline.empty())
        return polyline;
    const Bounds2D bounds = surface.getBounds();
    const std::size_t n = polyline.size();
    std::vector<Geom::Point2> result;
    result.reserve(n + 4);
    // axis 0: the side fixes u; axis 1: it fixes v.
    const auto onSide = [&](const Geom::Point2& p, int axis) -> const double* {
        const double value = axis == 0 ? p.x : p.y;
        const double tolerance = axis == 0 ? toleranceU_ : toleranceV_;
        const bool minFlag = axis == 0 ? collapsed.uMin : collapsed.vMin;
        const bool maxFlag = axis == 0 ? collapsed.uMax : collapsed.vMax;
        const Bounds1D& range = axis == 0 ? bounds.u : bounds.v;
        if (minFlag && std::abs(value - range.min) <= tolerance)
            return &range.min;
        if (maxFlag && std::abs(value - range.max) <= tolerance)
            return &range.max;
        return nullptr;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Geom::Point2& point = polyline[i];
        const Geom::Point2& previous = polyline[(i + n - 1) % n];
        const Geom::Point2& next = polyline[(i + 1) % n];
        int axis = 0;
        const double* side = onSide(point, 0);
        if (side == nullptr) {
            axis = 1;
            side = onSide(point, 1);
        }
        if (side == nullptr) {
            result.push_back(point);
            continue;
        }
        const double tolerance = axis == 0 ? toleranceU_ : toleranceV_;
        const auto offSide = [&](const Geom::Point2& p) {
            return std::abs((axis == 0 ? p.x : p.y) - *side) > tolerance;
        };
        const auto levelWith = [&](const Geom::Point2& p) {
            return axis == 0 ? Geom::Point2{point.x, p.y} : Geom::Point2{p.x, point.y};
        };
        const bool previousOff = offSide(previous);
        const bool nextOff = offSide(next);
        if (previousOff)
            result.push_back(levelWith(previous));
        if (nextOff)
            result.push_back(levelWith(next));
        if (!previousOff && !nextOff)
            result.push_back(point);
    }
    return result;
}

void ParametricDomain::addLoop(const Loop* loop, const Surface* surface, bool tryOtherSide) {
    double gap = 0;
    std::vector<Geom::Point2> polyline = discretizeLoop(loop, surface, gap, true);
    if (tryOtherSide && surface->isClosed() && gap > domainSurfaceTolerance(*surface)) {
        double otherGap = 0;
        std::vector<Geom::Point2> other = discretizeLoop(loop, surface, otherGap, false);
        if (polylineLength(other, true) < 0.9 * polylineLength(polyline, true)) {
            std::reverse(other.begin(), other.end());
            polyline = std::move(other);
        }
    }
    addPolyline(std::move(polyline));
}

void ParametricDomain::addPolyline(std::vector<Geom::Point2> points) {
    Box box;
    for (const Geom::Point2& p : points)
        box.add(p);
    if (!box.isEmpty())
        bounds_.add(box);
    loops_.push_back(std::move(points));
    boxes_.push_back(box);
}

Bounds2D ParametricDomain::getBounds() const {
    return {{bounds_.umin, bounds_.umax}, {bounds_.vmin, bounds_.vmax}};
}

std::vector<double> ParametricDomain::isoIntersect(int axis, double value, int loopIndex, bool sorted,
                                                   int* nearestSegment) const {
    if (loopIndex < 0) {
        if (nearestSegment != nullptr)
            throw ExceptionCAD("cannot call isoIntersect on all loops and asking for indices", "", "", 0);
        return isoIntersectAll(axis, value, sorted);
    }
    if (nearestSegment != nullptr)
        *nearestSegment = -1;
    std::vector<double> crossings;
    polylineIsoCrossings(loops_[static_cast<std::size_t>(loopIndex)], axis, value, crossings, nearestSegment);
    if (sorted)
        std::sort(crossings.begin(), crossings.end());
    return crossings;
}

std::vector<double> ParametricDomain::isoIntersectAll(int axis, double value, bool sorted) const {
    std::vector<double> crossings;
    const double tolerance = axis == 0 ? toleranceU_ : toleranceV_;
    for (std::size_t k = 0; k < loops_.size(); ++k) {
        const Box& box = boxes_[k];
        const double low = axis == 0 ? box.umin : box.vmin;
        const double high = axis == 0 ? box.umax : box.vmax;
        if (value >= low - tolerance && value <= high + tolerance)
            polylineIsoCrossings(loops_[k], axis, value, crossings, nullptr);
    }
    if (sorted)
        std::sort(crossings.begin(), crossings.end());
    return crossings;
}

// One probe: walks the crossings of the line upwards from the far side,
// flipping inside/outside below `along`.
int ParametricDomain::classifyAlong(int axis, double lineValue, double along, double tolerance,
                                    int loopIndex) const {
    int state = 1;
    for (double crossing : isoIntersect(axis, lineValue, loopIndex, true)) {
        if (std::fabs(crossing - along) <= tolerance)
            return 2;
        if (crossing > along)
            break;
        state = state == 1 ? 0 : 1;
    }
    return state;
}

int ParametricDomain::classify(const Geom::Point2& uv, int loopIndex) const {
    const Box& box = loopIndex < 0 ? bounds_ : boxes_[static_cast<std::size_t>(loopIndex)];
    if (!(uv.x > box.umin - 1e-12 && uv.x < box.umax + 1e-12 && uv.y > box.vmin - 1e-12 && uv.y < box.vmax + 1e-12))
        return 1;
    auto verdict = [](int first, int second) { return first == 2 || second == 2 ? 2 : first == 1 && second == 1 ? 1 : 0; };
    const int vertical = verdict(classifyAlong(0, uv.x - toleranceU_, uv.y, toleranceV_, loopIndex),
                                 classifyAlong(0, uv.x + toleranceU_, uv.y, toleranceV_, loopIndex));
    const int horizontal = verdict(classifyAlong(1, uv.y - toleranceV_, uv.x, toleranceU_, loopIndex),
                                   classifyAlong(1, uv.y + toleranceV_, uv.x, toleranceU_, loopIndex));
    if (vertical == 1 || horizontal == 1)
        return 1;
    return vertical == 2 || horizontal == 2 ? 2 : 0;
}

bool ParametricDomain::isCounterClockwise(int loopIndex) const {
    const std::vector<Geom::Point2>& points = loops_[static_cast<std::size_t>(loopIndex)];
    const Box& box = boxes_[static_cast<std::size_t>(loopIndex)];
    const bool wide = box.umax - box.umin > box.vmax - box.vmin;
    int segment = -1;
    const std::vector<double> crossings =
        wide ? isoIntersect(1, (box.vmin + box.vmax) * 0.5, loopIndex, false, &segment)
             : isoIntersect(0, (box.umin + box.umax) * 0.5, loopIndex, false, &segment);
    if (crossings.empty() || segment < 0)
        throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
    const Geom::Point2& p = points[static_cast<std::size_t>(segment)];
    const Geom::Point2& q = points[(static_cast<std::size_t>(segment) + 1) % points.size()];
    return wide ? p.y > q.y : q.x > p.x;
}

bool ParametricDomain::isLoopWellOriented(int loopIndex) const {
    const std::vector<Geom::Point2>& points = loops_[static_cast<std::size_t>(loopIndex)];
    double left = 0;
    double right = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Geom::Point2& a = points[i];
        const Geom::Point2& b = points[(i + 1) % points.size()];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (length < 1e-12)
            continue;
        const double tu = (b.x - a.x) / length;
        const double tv = (b.y - a.y) / length;
        const double mu = (a.x + b.x) * 0.5;
        const double mv = (a.y + b.y) * 0.5;
        const int f = domainRankSign(isoIntersectAll(1, mv, true), mu);
        const int g = domainRankSign(isoIntersectAll(0, mu, true), mv);
        const double h = tu * g - tv * f;
        if (std::fabs(h) < 1e-12)
            continue;
        (h > 0 ? left : right) += length;
    }
    return left >= right;
}

void ParametricDomain::reverseLoop(int loopIndex) {
    std::vector<Geom::Point2>& points = loops_[static_cast<std::size_t>(loopIndex)];
    std::reverse(points.begin(), points.end());
}

std::vector<std::vector<int>> ParametricDomain::groupLoops(std::vector<int>* unassignedHoles) const {
    std::vector<std::vector<int>> groups;
    std::vector<int> holes;
    for (std::size_t k = 0; k < loops_.size(); ++k) {
        if (isCounterClockwise(static_cast<int>(k)))
            groups.push_back({static_cast<int>(k)});
        else
            holes.push_back(static_cast<int>(k));
    }
    for (int hole : holes) {
        bool assigned = false;
        for (std::vector<int>& group : groups) {
            int verdict = 2;
            for (const Geom::Point2& p : loops_[static_cast<std::size_t>(hole)]) {
                verdict = classify(p, group.front());
                if (verdict != 2)
                    break;
            }
            if (verdict == 0) {
                group.push_back(hole);
                assigned = true;
                break;
            }
        }
        if (!assigned && unassignedHoles != nullptr)
            unassignedHoles->push_back(hole);
    }
    return groups;
}

double ParametricDomain::computeArea() const {
    const double base = bounds_.vmin;
    double area = 0;
    for (const std::vector<Geom::Point2>& points : loops_) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Geom::Point2& a = points[i];
            const Geom::Point2& b = points[(i + 1) % points.size()];
            // The trapezoid under the segment, down to the lowest v.
            const double trapezoid = std::fabs(b.x - a.x) * ((a.y - base) + (b.y - base)) * 0.5;
            area += a.x < b.x ? -trapezoid : trapezoid;
        }
    }
    return area;
}

void ParametricDomain::write(Core::Serializer& serializer) const {
    serializer.writeUInt64(loops_.size());
    for (const std::vector<Geom::Point2>& points : loops_) {
        serializer.writeUInt64(points.size());
        for (const Geom::Point2& p : points)
            serializer.writeDouble(p.x).writeDouble(p.y);
    }
    serializer.writeUInt64(boxes_.size());
    for (const Box& box : boxes_)
        serializer.writeDouble(box.umin).writeDouble(box.vmin).writeDouble(box.umax).writeDouble(box.vmax);
    serializer.writeDouble(bounds_.umin).writeDouble(bounds_.vmin).writeDouble(bounds_.umax).writeDouble(bounds_.vmax);
    serializer.writeDouble(toleranceU_).writeDouble(toleranceV_);
}

void ParametricDomain::read(Core::Serializer& serializer) {
    clear();
    for (std::uint64_t k = 0, count = serializer.readListCount(); k < count; ++k) {
        std::vector<Geom::Point2> points;
        for (std::uint64_t i = 0, size = serializer.readListCount(); i < size; ++i) {
            Geom::Point2 p;
            serializer.readDouble(p.x).readDouble(p.y);
            points.push_back(p);
        }
        loops_.push_back(std::move(points));
    }
    for (std::uint64_t k = 0, count = serializer.readListCount(); k < count; ++k) {
        Box box;
        serializer.readDouble(box.umin).readDouble(box.vmin).readDouble(box.umax).readDouble(box.vmax);
        boxes_.push_back(box);
    }
    serializer.readDouble(bounds_.umin).readDouble(bounds_.vmin).readDouble(bounds_.umax).readDouble(bounds_.vmax);
    if (!serializer.hasFormatVersion() || serializer.getFormatVersion() >= 19020017)
        serializer.readDouble(toleranceU_).readDouble(toleranceV_);
    // The walks read one box per loop.
    if (boxes_.size() != loops_.size()) {
        clear();
        throw ExceptionCAD("A parametric domain needs one box per loop", "", "", 0);
    }
}

} // namespace Ormel::CAD
