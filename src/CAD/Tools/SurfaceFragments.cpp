#include "CAD/Tools/SurfaceFragments.h"

#include "CAD/Module/OrmelCAD.h"
#include "CAD/Surfaces/Surface.h"
#include "Geom/Distances.h"
#include "Geom/Intersections.h"
#include "Geom/Ray.h"

#include <cmath>

namespace Ormel::CAD {

namespace {

// Deep enough for any tolerance the parametric limits allow; a guard against
// surfaces whose evaluation never settles (NaN points).
constexpr int maximumFragmentDepth = 40;

double distanceFromFragmentLine(const Geom::Point3& point, const Geom::Point3& a, const Geom::Point3& b) {
    const Geom::Point3 direction = b - a;
    const double squared = direction.squaredLength();
    if (squared < 1e-24)
        return point.distance(a);
    return (point - a).cross(direction).length() / std::sqrt(squared);
}

} // namespace

Fragment::Fragment(const Surface& surface, const Bounds2D& bounds)
    : uRange(bounds.u), vRange(bounds.v), surface(&surface) {
    const std::vector<Geom::Point3> points =
        surface.evaluateMany({{bounds.u.min, bounds.v.min}, {bounds.u.max, bounds.v.min},
                              {bounds.u.min, bounds.v.max}, {bounds.u.max, bounds.v.max}});
    for (int i = 0; i < 4; ++i)
        corners[i] = points[i];
    setDegenerateFlags();
}

Fragment::Fragment(const Surface& surface, const Geom::Point3& c00, const Geom::Point3& c10,
                   const Geom::Point3& c01, const Geom::Point3& c11, const Bounds2D& bounds)
    : corners{c00, c10, c01, c11}, uRange(bounds.u), vRange(bounds.v), surface(&surface) {
    setDegenerateFlags();
}

void Fragment::setDegenerateFlags() {
    degenerateUMin = corners[0].distance(corners[2]) < 1e-12;
    degenerateUMax = corners[1].distance(corners[3]) < 1e-12;
    degenerateVMin = corners[0].distance(corners[1]) < 1e-12;
    degenerateVMax = corners[2].distance(corners[3]) < 1e-12;
}

Geom::AABB Fragment::getBox() const {
    Geom::AABB box;
    for (const Geom::Point3& corner : corners)
        box.addPoint(corner);
    return box;
}

Geom::Point3 Fragment::evaluate(const Geom::Point2& uv) const {
    const double a = (uv.x - uRange.min) / uRange.length();
    const double b = (uv.y - vRange.min) / vRange.length();
    if (a + b < 1)
        return corners[0] * (1 - a - b) + corners[1] * a + corners[2] * b;
    return corners[3] * (a + b - 1) + corners[2] * (1 - a) + corners[1] * (1 - b);
}

Geom::Point2 Fragment::closestParameter(const Geom::Point3& point, Geom::Point3& closest) const {
    Geom::Point3 q1, q2;
    double s1 = 0, t1 = 0, s2 = 0, t2 = 0;
    double d1 = 1e12, d2 = 1e12;
    const bool firstSkipped = degenerateUMin || degenerateVMin;
    if (!firstSkipped) {
        Geom::closestPointOnTriangle(q1, point, corners[0], corners[1], corners[2], &s1, &t1);
        d1 = q1.distance(point);
    }
    if (firstSkipped || !(degenerateUMax || degenerateVMax)) {
        Geom::closestPointOnTriangle(q2, point, corners[3], corners[2], corners[1], &s2, &t2);
        d2 = q2.distance(point);
    }
    if (d2 <= d1) {
        if (firstSkipped && std::fabs(s2 + t2 - 1) <= 1e-12) {
            if (degenerateUMin)
                t2 = 1;
            if (degenerateVMin)
                s2 = 1;
        }
        closest = q2;
        return {uRange.min + uRange.length() * (1 - s2), vRange.min + vRange.length() * (1 - t2)};
    }
    if ((degenerateUMax || degenerateVMax) && std::fabs(s1 + t1 - 1) <= 1e-12) {
        if (degenerateUMax)
            t1 = 0;
        if (degenerateVMax)
            s1 = 0;
    }
    closest = q1;
    return {uRange.min + uRange.length() * s1, vRange.min + vRange.length() * t1};
}

bool Fragment::intersectRay(const Geom::Ray& ray, double& t, Geom::Point2& uv) const {
    double ta = 0, tb = 0;
    Geom::Point2 sa, sb;
    const bool hitA = Geom::intersectLineTriangle(ray.origin, ray.direction, corners[0], corners[1], corners[2],
                                                  &ta, &sa) &&
                      ta >= -1e-12;
    bool hitB = Geom::intersectLineTriangle(ray.origin, ray.direction, corners[3], corners[2], corners[1], &tb, &sb) &&
                tb >= -1e-12;
    if (!hitA && !hitB)
        return false;
    if (hitB && (!hitA || tb <= ta)) {
        t = tb;
        sa = {1 - sb.x, 1 - sb.y};
    } else {
        t = ta;
    }
    uv = {uRange.min + uRange.length() * sa.x, vRange.min + vRange.length() * sa.y};
    return true;
}

std::array<std::unique_ptr<Fragment>, 4> Fragment::split() const {
    const double cu = uRange.middle();
    const double cv = vRange.middle();
    const std::vector<Geom::Point3> p = surface->evaluateMany(
        {{cu, vRange.min}, {cu, vRange.max}, {uRange.min, cv}, {uRange.max, cv}, {cu, cv}});
    const Geom::Point3 &c00 = corners[0], &c10 = corners[1], &c01 = corners[2], &c11 = corners[3];
    return {std::make_unique<Fragment>(*surface, c00, p[0], p[2], p[4],
                                       Bounds2D{{uRange.min, cu}, {vRange.min, cv}}),
            std::make_unique<Fragment>(*surface, p[0], c10, p[4], p[3],
                                       Bounds2D{{cu, uRange.max}, {vRange.min, cv}}),
            std::make_unique<Fragment>(*surface, p[2], p[4], c01, p[1],
                                       Bounds2D{{uRange.min, cu}, {cv, vRange.max}}),
            std::make_unique<Fragment>(*surface, p[4], p[3], p[1], c11,
                                       Bounds2D{{cu, uRange.max}, {cv, vRange.max}})};
}

SurfaceFragmenter::SurfaceFragmenter(const Surface& surface, const Bounds2D& bounds, double tolerance)
    : surface_(surface), bounds_(bounds), tolerance_(tolerance) {
    surface.getParametricTolerances(OrmelCAD::getPrecision(), uTolerance_, vTolerance_);
}

FragmentList SurfaceFragmenter::run() {
    FragmentList leaves;
    addFragment(std::make_unique<Fragment>(surface_, bounds_), leaves, 0);
    return leaves;
}

void SurfaceFragmenter::addFragment(std::unique_ptr<Fragment> fragment, FragmentList& leaves, int depth) {
    if (depth < maximumFragmentDepth && trySplit(*fragment, leaves, depth))
        return;
    leaves.push_back(std::move(fragment));
}

bool SurfaceFragmenter::trySplit(const Fragment& f, FragmentList& leaves, int depth) {
    const Bounds1D& u = f.uRange;
    const Bounds1D& v = f.vRange;
    const double cu = u.middle();
    const double cv = v.middle();
    const Geom::Point3 &c00 = f.corners[0], &c10 = f.corners[1], &c01 = f.corners[2], &c11 = f.corners[3];
    const auto bulges = [&](const std::vector<Geom::Point3>& p, bool& splitU, bool& splitV) {
        splitV = distanceFromFragmentLine(p[2], c00, c01) > tolerance_ ||
                 distanceFromFragmentLine(p[3], c10, c11) > tolerance_;
        splitU = distanceFromFragmentLine(p[0], c00, c10) > tolerance_ ||
                 distanceFromFragmentLine(p[1], c01, c11) > tolerance_;
    };
    const std::vector<Geom::Point3> p =
        surface_.evaluateMany({{cu, v.min}, {cu, v.max}, {u.min, cv}, {u.max, cv}, {cu, cv}});
    bool splitU = false, splitV = false;
    bulges(p, splitU, splitV);
    if (!splitU && !splitV) {
        // An edge whose bulge cancels at its middle (an S shape) shows off
        // the middle.
        const double ku = 0.6816901138162093 * u.min + 0.3183098861837907 * u.max;
        const double kv = 0.6816901138162093 * v.min + 0.3183098861837907 * v.max;
        bulges(surface_.evaluateMany({{ku, v.min}, {ku, v.max}, {u.min, kv}, {u.max, kv}, {ku, kv}}), splitU,
               splitV);
    }
    splitU = splitU && cu - u.min > uTolerance_ && u.max - cu > uTolerance_;
    splitV = splitV && cv - v.min > vTolerance_ && v.max - cv > vTolerance_;
    if (!splitU && !splitV)
        return false;
    const Surface& s = surface_;
    if (splitU && splitV) {
        addFragment(std::make_unique<Fragment>(s, c00, p[0], p[2], p[4], Bounds2D{{u.min, cu}, {v.min, cv}}), leaves,
                    depth + 1);
        addFragment(std::make_unique<Fragment>(s, p[0], c10, p[4], p[3], Bounds2D{{cu, u.max}, {v.min, cv}}), leaves,
                    depth + 1);
        addFragment(std::make_unique<Fragment>(s, p[2], p[4], c01, p[1], Bounds2D{{u.min, cu}, {cv, v.max}}), leaves,
                    depth + 1);
        addFragment(std::make_unique<Fragment>(s, p[4], p[3], p[1], c11, Bounds2D{{cu, u.max}, {cv, v.max}}), leaves,
                    depth + 1);
    } else if (splitU) {
        addFragment(std::make_unique<Fragment>(s, c00, p[0], c01, p[1], Bounds2D{{u.min, cu}, v}), leaves, depth + 1);
        addFragment(std::make_unique<Fragment>(s, p[0], c10, p[1], c11, Bounds2D{{cu, u.max}, v}), leaves, depth + 1);
    } else {
        addFragment(std::make_unique<Fragment>(s, c00, c10, p[2], p[3], Bounds2D{u, {v.min, cv}}), leaves, depth + 1);
        addFragment(std::make_unique<Fragment>(s, p[2], p[3], c01, c11, Bounds2D{u, {cv, v.max}}), leaves, depth + 1);
    }
    return true;
}

} // namespace Ormel::CAD
