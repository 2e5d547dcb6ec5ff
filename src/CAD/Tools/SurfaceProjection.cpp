#include "CAD/Tools/SurfaceProjection.h"

#include "CAD/ExceptionCAD.h"
#include "CAD/Surfaces/Surface.h"
#include "Geom/Ray.h"

#include <algorithm>
#include <cmath>

namespace Ormel::CAD {

namespace {

// Refinement stops here even when the parametric limit is not reached (a
// surface evaluating to NaN never settles).
constexpr int maximumRefinementSteps = 64;

double distanceToFragmentBox(const Geom::AABB& box, const Geom::Point3& point) {
    double squared = 0;
    for (int i = 0; i < 3; ++i) {
        const double below = box.low[i] - point[i];
        const double above = point[i] - box.high[i];
        const double gap = std::max({below, above, 0.0});
        squared += gap * gap;
    }
    return std::sqrt(squared);
}

// The ray parameter where the ray enters the box (0 from inside); false when
// it misses the box or the box lies behind the origin.
bool rayEntersFragmentBox(const Geom::AABB& box, const Geom::Ray& ray, double& entry) {
    double near = 0, far = 1e300;
    for (int i = 0; i < 3; ++i) {
        const double low = box.low[i] - 1e-9, high = box.high[i] + 1e-9;
        if (std::fabs(ray.direction[i]) < 1e-300) {
            if (ray.origin[i] < low || ray.origin[i] > high)
                return false;
            continue;
        }
        double t0 = (low - ray.origin[i]) / ray.direction[i];
        double t1 = (high - ray.origin[i]) / ray.direction[i];
        if (t0 > t1)
            std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
        if (near > far)
            return false;
    }
    entry = near;
    return true;
}

void searchNearestFragment(FragmentNode* node, const Geom::Point3& point, double& best, FragmentNode*& found,
                           Geom::Point2& uv, Geom::Point3& closest) {
    if (distanceToFragmentBox(node->box, point) >= best)
        return;
    Geom::Point3 q;
    const Geom::Point2 parameters = node->fragment->closestParameter(point, q);
    const double distance = q.distance(point);
    if (distance < best) {
        best = distance;
        found = node;
        uv = parameters;
        closest = q;
    }
}

void searchNearestRayHit(FragmentNode* node, const Geom::Ray& ray, double& best, FragmentNode*& found,
                         Geom::Point2& uv) {
    double entry = 0;
    if (!rayEntersFragmentBox(node->box, ray, entry) || entry > best)
        return;
    double t = 0;
    Geom::Point2 parameters;
    if (node->fragment->intersectRay(ray, t, parameters) && t < best) {
        best = t;
        found = node;
        uv = parameters;
    }
}

// Newton steps on the squared distance from the flat image's answer: the
// fragments bring (u, v) within the tolerance, a few steps make it exact. A
// step that leaves the bounds or does not bring the point nearer ends it.
void polishProjection(const Surface& surface, const Geom::Point3& target, Geom::Point2& uv,
                      Geom::Point3& surfacePoint) {
    const Bounds2D bounds = surface.getBounds();
    double distance = surfacePoint.distance(target);
    for (int iteration = 0; iteration < 20; ++iteration) {
        Geom::Point3 du, dv, duu, dvv, duv;
        const Geom::Point3 s = surface.evaluate(uv, &du, &dv, &duu, &dvv, &duv);
        const Geom::Point3 r = s - target;
        const double gu = r.dot(du), gv = r.dot(dv);
        double huu = du.dot(du) + r.dot(duu), hvv = dv.dot(dv) + r.dot(dvv);
        const double huv = du.dot(dv) + r.dot(duv);
        double determinant = huu * hvv - huv * huv;
        Geom::Point2 step;
        if (huu > 0 && determinant > 1e-300) {
            step = {-(hvv * gu - huv * gv) / determinant, -(huu * gv - huv * gu) / determinant};
        } else {
            // Not convex here: a gradient step scaled by the first derivatives.
            huu = std::max(du.dot(du), 1e-300);
            hvv = std::max(dv.dot(dv), 1e-300);
            step = {-gu / huu, -gv / hvv};
        }
        // On a side of the rectangle, a step outwards is dropped and the other
        // direction minimised alone.
        const bool pinnedU = (uv.x <= bounds.u.min && step.x < 0) || (uv.x >= bounds.u.max && step.x > 0);
        const bool pinnedV = (uv.y <= bounds.v.min && step.y < 0) || (uv.y >= bounds.v.max && step.y > 0);
        if (pinnedU && pinnedV)
            return;
        if (pinnedU)
            step = {0, hvv > 0 ? -gv / hvv : -gv / std::max(dv.dot(dv), 1e-300)};
        else if (pinnedV)
            step = {huu > 0 ? -gu / huu : -gu / std::max(du.dot(du), 1e-300), 0};
        bool moved = false;
        for (int halving = 0; halving < 12 && !moved; ++halving) {
            const Geom::Point2 next{std::clamp(uv.x + step.x, bounds.u.min, bounds.u.max),
                                    std::clamp(uv.y + step.y, bounds.v.min, bounds.v.max)};
            const Geom::Point3 p = surface.evaluate(next);
            const double d = p.distance(target);
            if (d < distance) {
                const bool settled = Geom::Point2::distance(next, uv) < 1e-15;
                uv = next;
                surfacePoint = p;
                distance = d;
                moved = !settled;
                if (settled)
                    return;
            }
            step = step * 0.5;
        }
        if (!moved)
            return;
    }
}

// The ends of the range and, inside an unbounded one, 0 and ±10^k.
std::vector<double> fragmentationCuts(const Bounds1D& range) {
    std::vector<double> cuts{range.min};
    if (range.min < -1e11 || range.max > 1e11) {
        std::vector<double> inner{0};
        for (double power = 1; power < 1e12; power *= 10) {
            inner.push_back(power);
            inner.push_back(-power);
        }
        std::sort(inner.begin(), inner.end());
        for (double cut : inner)
            if (cut > range.min + 1e-12 && cut < range.max - 1e-12)
                cuts.push_back(cut);
    }
    cuts.push_back(range.max);
    return cuts;
}

std::size_t countFragmentLeaves(const FragmentNode& node) {
    if (!node.hasChildren())
        return 1;
    std::size_t count = 0;
    for (const std::unique_ptr<FragmentNode>& child : node.children)
        count += countFragmentLeaves(*child);
    return count;
}

} // namespace

void FragmentTree::build(const Surface& surface, const Bounds2D& bounds, double tolerance) {
    roots_.clear();
    buildTolerance_ = tolerance;
    const std::vector<double> cutsU = fragmentationCuts(bounds.u);
    const std::vector<double> cutsV = fragmentationCuts(bounds.v);
    for (std::size_t i = 0; i + 1 < cutsU.size(); ++i)
        for (std::size_t j = 0; j + 1 < cutsV.size(); ++j)
            for (std::unique_ptr<Fragment>& fragment :
                 SurfaceFragmenter(surface, {{cutsU[i], cutsU[i + 1]}, {cutsV[j], cutsV[j + 1]}}, tolerance).run()) {
                auto node = std::make_unique<FragmentNode>();
                node->box = fragment->getBox();
                node->fragment = std::move(fragment);
                roots_.push_back(std::move(node));
            }
    built_ = true;
}

std::vector<FragmentTree::Candidate> FragmentTree::findNearCandidates(const Geom::Point3& point, double slack) const {
    // Among the roots only: the answer must not depend on which fragments
    // earlier queries refined (their children are reused, not searched).
    std::vector<std::pair<double, Candidate>> near;
    double best = 1e300;
    for (const std::unique_ptr<FragmentNode>& root : roots_) {
        if (distanceToFragmentBox(root->box, point) > best + slack)
            continue;
        Geom::Point3 q;
        const Geom::Point2 parameters = root->fragment->closestParameter(point, q);
        const double distance = q.distance(point);
        best = std::min(best, distance);
        near.push_back({distance, {root.get(), parameters, q}});
    }
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Candidate> candidates;
    for (const auto& [distance, candidate] : near)
        if (distance <= best + slack)
            candidates.push_back(candidate);
    return candidates;
}

void FragmentTree::clear() {
    roots_.clear();
    built_ = false;
}

FragmentNode* FragmentTree::findNearest(const Geom::Point3& point, Geom::Point2& uv, Geom::Point3& closest) const {
    double best = 1e300;
    FragmentNode* found = nullptr;
    for (const std::unique_ptr<FragmentNode>& root : roots_)
        searchNearestFragment(root.get(), point, best, found, uv, closest);
    return found;
}

FragmentNode* FragmentTree::findNearestRayHit(const Geom::Ray& ray, double& t, Geom::Point2& uv) const {
    double best = 1e300;
    FragmentNode* found = nullptr;
    for (const std::unique_ptr<FragmentNode>& root : roots_)
        searchNearestRayHit(root.get(), ray, best, found, uv);
    t = best;
    return found;
}

void FragmentTree::split(FragmentNode& node) {
    if (node.hasChildren())
        return;
    std::array<std::unique_ptr<Fragment>, 4> pieces = node.fragment->split();
    Geom::AABB grown = node.box;
    for (int i = 0; i < 4; ++i) {
        auto child = std::make_unique<FragmentNode>();
        child->box = pieces[i]->getBox();
        child->fragment = std::move(pieces[i]);
        child->parent = &node;
        grown.add(child->box);
        node.children[i] = std::move(child);
    }
    // The finer image can bulge out of the coarser one's box.
    for (FragmentNode* above = &node; above != nullptr; above = above->parent)
        above->box.add(grown);
}

std::size_t FragmentTree::countLeaves() const {
    std::size_t count = 0;
    for (const std::unique_ptr<FragmentNode>& root : roots_)
        count += countFragmentLeaves(*root);
    return count;
}

void SurfacePointProjection::run(double tolerance) {
    // The flat images lie within the build tolerance of the surface: the
    // nearest surface point lies under one of the fragments whose image comes
    // that close to the nearest image.
    const std::vector<FragmentTree::Candidate> candidates =
        fragments_.findNearCandidates(point_, fragments_.getBuildTolerance());
    if (candidates.empty())
        throw ExceptionCAD("no fragment found on surface\n", "", "", 0);
    double uTolerance = 0, vTolerance = 0;
    surface_.getParametricTolerances(tolerance, uTolerance, vTolerance);
    // Refinement brings (u, v) near the answer, Newton steps finish it.
    const double refinement = std::max(tolerance, 1e-3 * fragments_.getBuildTolerance());
    double best = 1e300;
    for (const FragmentTree::Candidate& candidate : candidates) {
        // Sorted by the distance of their images: the rest cannot do better.
        if (candidate.closest.distance(point_) - fragments_.getBuildTolerance() > best)
            break;
        FragmentNode* node = candidate.node;
        Geom::Point2 parameters = candidate.uv;
        Geom::Point3 closest = candidate.closest;
        Geom::Point3 onSurface = surface_.evaluate(parameters);
        for (int step = 0; step < maximumRefinementSteps && onSurface.distance(closest) > refinement; ++step) {
            const Fragment& fragment = *node->fragment;
            if (fragment.uRange.length() < 2 * uTolerance || fragment.vRange.length() < 2 * vTolerance)
                break;
            fragments_.split(*node);
            double nearest = 1e12;
            FragmentNode* parent = node;
            for (const std::unique_ptr<FragmentNode>& child : parent->children) {
                Geom::Point3 q;
                const Geom::Point2 childUV = child->fragment->closestParameter(point_, q);
                const double distance = q.distance(point_);
                if (distance < nearest) {
                    nearest = distance;
                    node = child.get();
                    parameters = childUV;
                    closest = q;
                }
            }
            onSurface = surface_.evaluate(parameters);
        }
        polishProjection(surface_, point_, parameters, onSurface);
        const double distance = onSurface.distance(point_);
        if (distance < best) {
            best = distance;
            uv = parameters;
            surfacePoint = onSurface;
        }
    }
    if (snapToSeams(surface_, tolerance, uv))
        surfacePoint = surface_.evaluate(uv);
}

void SurfaceRayIntersection::run(double tolerance) {
    const Geom::Ray ray{origin_, direction_};
    double t = 0;
    FragmentNode* node = fragments_.findNearestRayHit(ray, t, uv);
    hit = node != nullptr;
    if (!hit)
        return;
    double uTolerance = 0, vTolerance = 0;
    surface_.getParametricTolerances(tolerance, uTolerance, vTolerance);
    Geom::Point3 onSurface = surface_.evaluate(uv);
    Geom::Point3 onImage = node->fragment->evaluate(uv);
    for (int step = 0; step < maximumRefinementSteps && onSurface.distance(onImage) > tolerance; ++step) {
        const Fragment& fragment = *node->fragment;
        if (fragment.uRange.length() < 2 * uTolerance || fragment.vRange.length() < 2 * vTolerance)
            break;
        fragments_.split(*node);
        double best = 1e12;
        FragmentNode* parent = node;
        FragmentNode* next = nullptr;
        for (const std::unique_ptr<FragmentNode>& child : parent->children) {
            double childT = 0;
            Geom::Point2 parameters;
            if (child->fragment->intersectRay(ray, childT, parameters) && childT < best) {
                best = childT;
                next = child.get();
                uv = parameters;
            }
        }
        if (next == nullptr) {
            hit = false;
            return;
        }
        node = next;
        onSurface = surface_.evaluate(uv);
        onImage = node->fragment->evaluate(uv);
    }
    snapToSeams(surface_, tolerance, uv);
}

bool snapToSeams(const Surface& surface, double tolerance, Geom::Point2& uv) {
    bool closedU = false, closedV = false;
    Surface::Degeneration flags;
    const bool closed = surface.isClosed(&closedU, &closedV);
    const bool degenerated = surface.isDegenerated(&flags);
    if (!closed && !degenerated)
        return false;
    const Bounds2D bounds = surface.getBounds();
    double uTolerance = 0, vTolerance = 0;
    surface.getParametricTolerances(tolerance, uTolerance, vTolerance);
    bool changed = false;
    if ((closedU && std::fabs(uv.x - bounds.u.max) <= uTolerance) ||
        (flags.vMin && std::fabs(uv.y - bounds.v.min) <= vTolerance) ||
        (flags.vMax && std::fabs(uv.y - bounds.v.max) <= vTolerance)) {
        changed = changed || uv.x != bounds.u.min;
        uv.x = bounds.u.min;
    }
    if ((closedV && std::fabs(uv.y - bounds.v.max) <= vTolerance) ||
        (flags.uMin && std::fabs(uv.x - bounds.u.min) <= uTolerance) ||
        (flags.uMax && std::fabs(uv.x - bounds.u.max) <= uTolerance)) {
        changed = changed || uv.y != bounds.v.min;
        uv.y = bounds.v.min;
    }
    return changed;
}

} // namespace Ormel::CAD
