#pragma once
// Oriented box: a corner and three full edge vectors (not required to be
// orthogonal or unit); the box spans corner + a xAxis + b yAxis + c zAxis for
// a, b, c in [0, 1]. Same layout and text form as a frame.

#include "Geom/Point3.h"

#include <string>
#include <string_view>
#include <vector>

namespace Ormel::Geom {

struct AABB;
struct FlippedOBB;
class Matrix4;

// Centre, half extents and unit axes.
struct OBBCenterForm {
    Point3 center;
    Point3 halfExtents;
    Point3 xAxis;
    Point3 yAxis;
    Point3 zAxis;
};

struct OBB {
    Point3 corner;
    Point3 xAxis;
    Point3 yAxis;
    Point3 zAxis;

    // unitAxes, when given, receives three points.
    void getCenterForm(Point3* center, Point3* halfExtents, Point3* unitAxes) const;
    OBBCenterForm toCenterForm() const;
    Point3 sizes() const { return {xAxis.length(), yAxis.length(), zAxis.length()}; }
    // On the inner side of the three faces through the corner.
    bool isOnPositiveSide(const Point3& p) const;
    // xAxis and yAxis each have exactly two components below 1e-12.
    bool isAxisAligned() const;
    // The box in its own frame, and the rotation from that frame to the world.
    void toLocalAABB(AABB& box, Matrix4& matrix) const;
    OBB boundingCylinderFrame() const;
    OBB boundingSphereFrame() const;
    OBB transformed(const Matrix4& matrix) const;
    // Corner moved as a point, axes as vectors (not renormalised).
    void applyTransform(const Matrix4& matrix);

    std::string toString() const;
    bool fromString(std::string_view text);

    // The fast oriented box of a point set (not of minimum volume).
    static void fitToPoints(FlippedOBB& out, const std::vector<Point3>& points);
};

using MBB = OBB;

} // namespace Ormel::Geom
