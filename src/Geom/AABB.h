#pragma once
// Axis-aligned box. Empty when low.x > high.x (y and z are not consulted); the
// empty box is low (1e12, 1e12, 1e12), high (-1e12, -1e12, -1e12), and growing
// it by a first point sets both corners. Corner k: bit 1 low x, bit 2 low y,
// bit 4 low z (corner 0 is high, 7 is low). Lines and rays are an origin and
// a direction (not normalised); segments a start and an end. Collecting tests
// take an optional list: without it they answer at the first hit.

#include "Geom/Point3.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Ormel::Geom {

class Matrix4;
struct OBB;
struct OBBCenterForm;
struct Point2;
struct Sphere;

struct AABB {
    Point3 low{1e12, 1e12, 1e12};
    Point3 high{-1e12, -1e12, -1e12};

    // Empty.
    AABB() = default;
    AABB(const Point3& low, const Point3& high) : low(low), high(high) {}

    void setEmpty();
    void setLow(const Point3& p) { low = p; }
    void setHigh(const Point3& p) { high = p; }
    static AABB fromPoints(const std::vector<Point3>& points);
    void addPoint(const Point3& p) {
        if (high.x < low.x) {
            low = high = p;
            return;
        }
        for (int i = 0; i < 3; ++i) {
            if (p[i] < low[i])
                low[i] = p[i];
            else if (p[i] > high[i])
                high[i] = p[i];
        }
    }
    // Grows by both corners of a non-empty box.
    void add(const AABB& other) {
        if (!other.isValid())
            return;
        addPoint(other.low);
        addPoint(other.high);
    }
    AABB united(const AABB& other) const {
        AABB copy = *this;
        copy.add(other);
        return copy;
    }
    // Moves the faces selected by `faces` out by d: bit 1 low x, 2 high x,
    // 4 low y, 8 high y, 16 low z, 32 high z.
    void inflate(double d, int faces);
    void ensureMinimumExtent(double ratio);
    void makeNonDegenerate();
    // The exact box of the box moved by an affine matrix (last row unused).
    AABB transformed(const Matrix4& m) const;
    OBB toOBB(const Matrix4& m) const;

    bool isValid() const { return !(low.x > high.x); }
    Point3 center() const { return (low + high) / 2; }
    Point3 size() const { return high - low; }
    double extent(int axis) const { return high[axis] - low[axis]; }
    double diagonal() const { return low.distance(high); }
    double volume() const { return (high.x - low.x) * (high.y - low.y) * (high.z - low.z); }
    // -1 for the empty box.
    int longestAxis() const;
    Point3 corner(int k) const {
        return {(k & 1) ? low.x : high.x, (k & 2) ? low.y : high.y, (k & 4) ? low.z : high.z};
    }
    // Corner index of the i-th corner (counter-clockwise seen from outside)
    // of the face orthogonal to `axis` on the high or low side.
    static int faceCorner(int axis, bool highSide, int i);
    // Edges 0-3 along x, 4-7 along y, 8-11 along z; ExceptionGeom "invalid
    // edge index %d" outside 0..11.
    std::pair<Point3, Point3> edge(int i) const;
    Sphere boundingSphere() const;
    bool contains(const Point3& p) const {
        return isValid() && low.x - 1e-12 <= p.x && p.x <= high.x + 1e-12 && low.y - 1e-12 <= p.y &&
               p.y <= high.y + 1e-12 && low.z - 1e-12 <= p.z && p.z <= high.z + 1e-12;
    }
    bool contains(const AABB& other) const { return isValid() && other.isValid() && contains(other.low) && contains(other.high); }
    Point3 clamp(const Point3& p) const;
    double distance(const Point3& p, Point3* closest = nullptr) const;
    double squaredDistance(const Point3& p, Point3* closest = nullptr) const;
    double squaredDistance(const AABB& other) const;

    // "[[low],[high]]".
    std::string toString() const;
    // Exactly two points; otherwise false and unchanged.
    bool fromString(std::string_view text);
    void drawDebug(const Point3& colour) const;

    // Closed overlap; false when either box is empty.
    bool intersects(const AABB& other) const {
        if (!isValid() || !other.isValid())
            return false;
        for (int i = 0; i < 3; ++i)
            if (low[i] > other.high[i] || other.low[i] > high[i])
                return false;
        return true;
    }
    bool intersectsOBB(const OBB& obb) const;
    bool intersectsOBB(const OBBCenterForm& obb) const;
    // t: the crossing parameter of smallest magnitude (0 when the origin is in
    // the box).
    bool intersectLine(const Point3& origin, const Point3& direction, double tolerance, double* t) const;
    bool intersectLine(const Point3& origin, const Point3& direction, double* t = nullptr) const {
        return intersectLine(origin, direction, 1e-12, t);
    }
    bool collectLineCrossings(const Point3& origin, const Point3& direction, std::vector<double>* params,
                              double tolerance) const;
    // t: the entry parameter (0 from inside).
    bool intersectRay(const Point3& origin, const Point3& direction, double tolerance, double* t = nullptr) const;
    bool intersectSegment(const Point3& start, const Point3& end, double* t = nullptr) const;
    bool collectSegmentCrossings(const Point3& start, const Point3& end, std::vector<double>* params) const;
    bool planeSection(const Point3& planePoint, const Point3& planeNormal, std::vector<Point3>* points) const;
    bool quadCrossings(const Point3& q0, const Point3& q1, const Point3& q2, const Point3& q3,
                       std::vector<Point2>* coordinates) const;
    bool intersectTriangle(const Point3& p0, const Point3& p1, const Point3& p2,
                           std::vector<Point2>* coordinates) const;
};

} // namespace Ormel::Geom
