#include "Geom/PolygonMeasures.h"

#include "Geom/Point2.h"
#include "Geom/Point3.h"

#include <cmath>
#include <numbers>

namespace Ormel::Geom {

namespace {
constexpr double pi = std::numbers::pi;

template <typename Angle>
double angleDeviation(const std::vector<Point3>& points, double* min, double* max, Angle angleOf) {
    const std::size_t n = points.size();
    const double ideal = (static_cast<double>(n) - 2) * pi / static_cast<double>(n);
    if (min)
        *min = 2 * pi;
    if (max)
        *max = 0;
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point3& previous = points[(i + n - 1) % n];
        const Point3& next = points[(i + 1) % n];
        const Point3 a = (points[i] - previous).normalized();
        const Point3 b = (points[i] - next).normalized();
        const double angle = angleOf(a, b);
        if (min && angle < *min)
            *min = angle;
        if (max && angle > *max)
            *max = angle;
        sum += std::fabs(ideal - angle);
    }
    return sum;
}
} // namespace

double triangleArea(const Point3& a, const Point3& b, const Point3& c) {
    return (b - a).cross(c - a).length() / 2;
}

double quadrangleArea(const Point3& q0, const Point3& q1, const Point3& q2, const Point3& q3) {
    return triangleArea(q0, q1, q2) + triangleArea(q0, q2, q3);
}

double polygonArea(const std::vector<Point3>& points) {
    // Every fan covers the polygon at least once; a fan from a corner that
    // sees the whole polygon covers it exactly, others count some of it twice.
    const std::size_t n = points.size();
    double best = -1;
    for (std::size_t i = 0; i < n; ++i) {
        double area = 0;
        for (std::size_t j = i + 1; j + 2 <= i + n; ++j)
            area += triangleArea(points[i], points[j % n], points[(j + 1) % n]);
        if (best < 0 || area < best)
            best = area;
    }
    return best;
}

double polygonArea2D(const std::vector<Point2>& points) {
    const std::size_t n = points.size();
    if (n < 3)
        return 0;
    double total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j + 2 <= i + n; ++j) {
            const Point2 u = points[j % n] - points[i];
            const Point2 v = points[(j + 1) % n] - points[i];
            total += std::fabs(u.cross(v)) / 2;
        }
    }
    return total / static_cast<double>(n);
}

void triangleNormal(Point3& out, const Point3& a, const Point3& b, const Point3& c) {
    const Point3 sum = (b - a).cross(c - a) + (c - b).cross(a - b) + (a - c).cross(b - c);
    sum.normalized(out);
}

void quadrangleNormal(Point3& out, const Point3& q0, const Point3& q1, const Point3& q2, const Point3& q3) {
    ((q2 + q3) - (q0 + q1)).cross((q0 + q3) - (q1 + q2)).normalized(out);
}

void polygonNormal(Point3& out, const std::vector<Point3>& points) {
    const std::size_t n = points.size();
    Point3 mean;
    double total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point3 e1 = points[(i + n - 1) % n] - points[i];
        const Point3 e2 = points[(i + 1) % n] - points[i];
        const Point3 c = e1.cross(e2);
        if (c.length() < 1e-12)
            continue;
        const double w = e1.length() + e2.length();
        if (std::fabs(total + w) >= 1e-12) {
            mean = (c.normalized() * w + mean * total) / (total + w);
            total += w;
        }
    }
    mean.normalized(out);
}

void circumcenter(Point3& out, const Point3& p1, const Point3& p2, const Point3& p3) {
    const Point3 u = p2 - p3;
    const Point3 v = p1 - p3;
    const Point3 n = v.cross(u);
    out = p3 + (u * v.squaredLength() - v * u.squaredLength()).cross(n) / (2 * n.squaredLength());
}

double circumradius(const Point3& p1, const Point3& p2, const Point3& p3) {
    const double a = p1.distance(p2);
    const double b = p2.distance(p3);
    const double c = p3.distance(p1);
    const double s = (a + b + c) / 2;
    const double product = s * (s - a) * (s - b) * (s - c);
    // Rounding can make the product of a flat triangle slightly negative.
    const double k = product > 0 ? std::sqrt(product) : 0.0;
    if (4 * k < 1e-12)
        return 1e12;
    return a * b * c / (4 * k);
}

double polygonAngleDeviation(const std::vector<Point3>& points, double* min, double* max) {
    return angleDeviation(points, min, max, [](const Point3& a, const Point3& b) {
        const double d = a.dot(b);
        return d > 1 ? 0.0 : (d < -1 ? pi : std::acos(d));
    });
}

double polygonSignedAngleDeviation(const Point3& axis, const std::vector<Point3>& points, double* min, double* max) {
    return angleDeviation(points, min, max, [&axis](const Point3& a, const Point3& b) {
        const double angle = signedAngle(a, b, axis);
        return angle < 0 ? angle + 2 * pi : angle;
    });
}

bool preferredQuadrangleDiagonal(const Point3& p0, const Point3& p1, const Point3& p2, const Point3& p3,
                                 const Point3& m0, const Point3& m1, const Point3& m2, const Point3& m3) {
    Point3 f012, f023, f013, f123;
    triangleNormal(f012, p0, p1, p2);
    triangleNormal(f023, p0, p2, p3);
    triangleNormal(f013, p0, p1, p3);
    triangleNormal(f123, p1, p2, p3);
    const auto avg = [](const Point3& a, const Point3& b, const Point3& c) { return (a + b + c) / 3; };
    const double score02 = f023.dot(avg(m2, m0, m3)) + f012.dot(avg(m1, m0, m2));
    const double score13 = f013.dot(avg(m1, m0, m3)) + f123.dot(avg(m2, m1, m3));
    return score02 > score13;
}

} // namespace Ormel::Geom
