#include "Geom/ConvexHull.h"

#include "Core/Exception.h"
#include "Geom/Point2.h"
#include "Geom/PolygonMeasures.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

namespace Ormel::Geom {

namespace {

// The same triangle rotated, orientation kept, so that its smallest index
// comes first.
ConvexHull::Face canonical(const ConvexHull::Face& f) {
    if (f[1] < f[0] && f[1] < f[2])
        return {f[1], f[2], f[0]};
    if (f[2] < f[0] && f[2] < f[1])
        return {f[2], f[0], f[1]};
    return f;
}

// Counter-clockwise convex polygon of 2D points (monotone chain); points on
// its edges within a relative 1e-12, and duplicates, are left out.
std::vector<int32_t> convexPolygon(const std::vector<Point2>& planar) {
    std::vector<int32_t> order(planar.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&planar](int32_t a, int32_t b) {
        if (planar[a].x != planar[b].x)
            return planar[a].x < planar[b].x;
        if (planar[a].y != planar[b].y)
            return planar[a].y < planar[b].y;
        return a < b;
    });
    auto turnsLeft = [&planar](int32_t o, int32_t a, int32_t b) {
        const Point2 oa = planar[a] - planar[o];
        const Point2 ob = planar[b] - planar[o];
        return oa.cross(ob) > 1e-12 * oa.length() * ob.length();
    };
    std::vector<int32_t> hull(2 * order.size());
    std::size_t count = 0;
    for (int32_t index : order) {
        while (count >= 2 && !turnsLeft(hull[count - 2], hull[count - 1], index))
            --count;
        hull[count++] = index;
    }
    const std::size_t lowerCount = count + 1;
    for (auto it = order.rbegin() + 1; it != order.rend(); ++it) {
        while (count >= lowerCount && !turnsLeft(hull[count - 2], hull[count - 1], *it))
            --count;
        hull[count++] = *it;
    }
    // The last point repeats the first.
    hull.resize(count > 0 ? count - 1 : 0);
    return hull;
}

} // namespace

ConvexHull::ConvexHull(std::vector<Point3> points)
    : points_(std::move(points)), pointStates_(points_.size(), Unprocessed), faceCounts_(points_.size(), 0) {}

ConvexHull::~ConvexHull() = default;

void ConvexHull::compute() {
    initialize();
    for (int32_t i = 0; i < static_cast<int32_t>(points_.size()); ++i)
        addPoint(i);
}

void ConvexHull::initialize() {
    const int32_t n = static_cast<int32_t>(points_.size());
    if (n < 3)
        throw Exception("Not enough points to compute convex hull", "", "", 0);
    faces_.clear();
    std::fill(pointStates_.begin(), pointStates_.end(), Unprocessed);
    std::fill(faceCounts_.begin(), faceCounts_.end(), 0);

    int32_t lowest[3] = {0, 0, 0};
    int32_t highest[3] = {0, 0, 0};
    for (int32_t i = 1; i < n; ++i)
        for (int axis = 0; axis < 3; ++axis) {
            if (points_[i][axis] < points_[lowest[axis]][axis])
                lowest[axis] = i;
            if (points_[i][axis] > points_[highest[axis]][axis])
                highest[axis] = i;
        }
    double extents[3];
    for (int axis = 0; axis < 3; ++axis)
        extents[axis] = points_[highest[axis]][axis] - points_[lowest[axis]][axis];
    // Ascending and stable, so that on equal extents z counts as the widest.
    int axes[3] = {0, 1, 2};
    std::stable_sort(axes, axes + 3, [&extents](int a, int b) { return extents[a] < extents[b]; });
    if (extents[axes[0]] < 1e-12)
        throw Exception("Unable to compute convex hull with planar data", "", "", 0);

    const int32_t lo = lowest[axes[2]];
    const int32_t hi = highest[axes[2]];
    int32_t apex = -1;
    double bestArea = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (i == lo || i == hi)
            continue;
        const double area = triangleArea(points_[lo], points_[hi], points_[i]);
        if (area > bestArea) {
            bestArea = area;
            apex = i;
        }
    }
    if (apex < 0)
        throw Exception("Error while intializing convex hull", "", "", 0);
    for (const Face& face : {Face{lo, hi, apex}, Face{hi, lo, apex}}) {
        faces_.push_back(face);
        useFace(face);
    }

    // Closing the double triangle with the point farthest from its plane
    // makes a solid, which every later point outside it sees.
    Point3 normal;
    triangleNormal(normal, points_[lo], points_[hi], points_[apex]);
    int32_t farthest = -1;
    double farthestDistance = -1;
    for (int32_t i = 0; i < n; ++i) {
        if (pointStates_[i] != Unprocessed)
            continue;
        const double distance = std::fabs(normal.dot(points_[i] - points_[lo]));
        if (distance > farthestDistance) {
            farthestDistance = distance;
            farthest = i;
        }
    }
    auto seesStart = [this](int32_t i) { return sees(faces_[0], i) || sees(faces_[1], i); };
    if (farthest >= 0 && !seesStart(farthest)) {
        farthest = -1;
        for (int32_t i = 0; i < n && farthest < 0; ++i)
            if (pointStates_[i] == Unprocessed && seesStart(i))
                farthest = i;
    }
    if (farthest >= 0)
        addPoint(farthest);
    else
        buildFlatHull(normal);
}

bool ConvexHull::sees(const Face& face, int32_t index) const {
    Point3 normal;
    triangleNormal(normal, points_[face[0]], points_[face[1]], points_[face[2]]);
    const Point3 direction = (points_[index] - points_[face[0]]).normalized();
    return normal.dot(direction) > 1e-12;
}

void ConvexHull::useFace(const Face& face) {
    for (int32_t corner : face) {
        pointStates_[corner] = OnHull;
        ++faceCounts_[corner];
    }
}

void ConvexHull::addPoint(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(points_.size()))
        throw Exception("Invalid point index %d", "", "", 0, index);
    if (pointStates_[index] != Unprocessed)
        return;
    std::vector<Face> removed;
    std::vector<Face> kept;
    kept.reserve(faces_.size());
    for (const Face& face : faces_) {
        if (!sees(face, index)) {
            kept.push_back(face);
            continue;
        }
        removed.push_back(face);
        for (int32_t corner : face)
            if (--faceCounts_[corner] == 0)
                pointStates_[corner] = Inner;
    }
    if (removed.empty()) {
        pointStates_[index] = Inner;
        return;
    }
    faces_ = std::move(kept);
    // Edges shared by two removed faces cancel; what remains is the horizon,
    // each edge oriented as in its removed face.
    std::set<Face> horizon;
    for (const Face& face : removed)
        for (int e = 0; e < 3; ++e) {
            const int32_t start = face[e];
            const int32_t end = face[(e + 1) % 3];
            if (horizon.erase(canonical({end, start, index})) == 0)
                horizon.insert(canonical({start, end, index}));
        }
    for (const Face& face : horizon) {
        useFace(face);
        faces_.push_back(face);
    }
}

void ConvexHull::buildFlatHull(const Point3& normal) {
    const Face start = faces_[0];
    const Point3& origin = points_[start[0]];
    const Point3 u = (points_[start[1]] - origin).normalized();
    const Point3 v = normal.cross(u);
    std::vector<Point2> planar;
    planar.reserve(points_.size());
    for (const Point3& p : points_)
        planar.emplace_back(u.dot(p - origin), v.dot(p - origin));
    std::vector<int32_t> polygon = convexPolygon(planar);
    // Nearly collinear input that still spans a starting triangle keeps it.
    if (polygon.size() < 3) {
        for (int32_t i = 0; i < static_cast<int32_t>(points_.size()); ++i)
            if (pointStates_[i] == Unprocessed)
                pointStates_[i] = Inner;
        return;
    }
    // Start the fan at the first starting point, so that a triangle keeps
    // its two starting faces.
    const auto first = std::find(polygon.begin(), polygon.end(), start[0]);
    if (first != polygon.end())
        std::rotate(polygon.begin(), first, polygon.end());

    faces_.clear();
    std::fill(faceCounts_.begin(), faceCounts_.end(), 0);
    std::fill(pointStates_.begin(), pointStates_.end(), Inner);
    for (std::size_t t = 1; t + 1 < polygon.size(); ++t)
        for (const Face& face :
             {Face{polygon[0], polygon[t], polygon[t + 1]}, Face{polygon[t], polygon[0], polygon[t + 1]}}) {
            faces_.push_back(face);
            useFace(face);
        }
}

} // namespace Ormel::Geom
