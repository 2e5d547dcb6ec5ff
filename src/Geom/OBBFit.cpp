#include "Geom/OBBFit.h"

#include "Geom/Matrix4.h"

namespace Ormel::Geom {

namespace {

// Sums the vectors, each turned to agree with the running sum; normalised.
Point3 dominantDirection(const std::vector<Point3>& vectors) {
    Point3 a;
    for (const Point3& v : vectors)
        a += v.dot(a) < 0 ? -v : v;
    return a.normalized();
}

// Points the axis towards the side where the far points lie.
void orient(Point3& axis, const std::vector<Point3>& offsets, std::int32_t bit, std::int32_t& flips) {
    double sum = 0;
    for (const Point3& d : offsets)
        sum += d.dot(axis) * d.squaredLength();
    if (sum < 0) {
        axis = -axis;
        flips |= bit;
    }
}

} // namespace

void OBB::fitToPoints(FlippedOBB& out, const std::vector<Point3>& points) {
    out.flips = 0;
    if (points.empty()) {
        out.box = OBB();
        return;
    }
    Point3 centroid;
    for (const Point3& p : points)
        centroid += p;
    centroid = centroid / static_cast<double>(points.size());
    std::vector<Point3> offsets;
    offsets.reserve(points.size());
    for (const Point3& p : points)
        offsets.push_back(p - centroid);

    Point3 axes[3];
    axes[0] = dominantDirection(offsets);
    orient(axes[0], offsets, 1, out.flips);
    std::vector<Point3> crossed;
    crossed.reserve(offsets.size());
    for (const Point3& d : offsets)
        crossed.push_back(d.cross(axes[0]));
    axes[1] = dominantDirection(crossed);
    orient(axes[1], offsets, 2, out.flips);
    axes[2] = axes[0].cross(axes[1]).normalized();
    orient(axes[2], offsets, 4, out.flips);

    double low[3] = {1e12, 1e12, 1e12};
    double high[3] = {-1e12, -1e12, -1e12};
    for (const Point3& p : points)
        for (int i = 0; i < 3; ++i) {
            const double v = p.dot(axes[i]);
            low[i] = v < low[i] ? v : low[i];
            high[i] = v > high[i] ? v : high[i];
        }
    // The corner has the three smallest projections: solve with the axes as rows.
    Matrix3 rows;
    for (int i = 0; i < 3; ++i) {
        rows.m[3 * i] = axes[i].x;
        rows.m[3 * i + 1] = axes[i].y;
        rows.m[3 * i + 2] = axes[i].z;
    }
    const Matrix3 inverse = Matrix3::inverted(rows);
    const double* r = inverse.m;
    out.box.corner = Point3(r[0] * low[0] + r[1] * low[1] + r[2] * low[2], r[3] * low[0] + r[4] * low[1] + r[5] * low[2],
                            r[6] * low[0] + r[7] * low[1] + r[8] * low[2]);
    out.box.xAxis = axes[0] * (high[0] - low[0]);
    out.box.yAxis = axes[1] * (high[1] - low[1]);
    out.box.zAxis = axes[2] * (high[2] - low[2]);
}

} // namespace Ormel::Geom
