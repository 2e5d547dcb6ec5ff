#include "Geom/Curvature.h"

#include "Core/Persistence/Serializer.h"
#include "Geom/Affine.h"
#include "Geom/Angles.h"
#include "Geom/Matrix4.h"
#include "Geom/Plane.h"
#include "Geom/Point2.h"
#include "Geom/Point3.h"
#include "Geom/PolygonMeasures.h"

#include <Eigen/Dense>

#include <cmath>
#include <numbers>
#include <utility>

namespace Ormel::Geom {

namespace {

constexpr double twoPi = 2 * std::numbers::pi;

double unitCotangent(const Point3& u, const Point3& v) {
    const Point3 a = u.normalized();
    const Point3 b = v.normalized();
    return a.dot(b) / a.cross(b).length();
}

// Appends to the ring the mirror images of its neighbours that fall in the
// open sector of a boundary vertex, so that it can be treated as interior.
std::vector<Point3> completedRing(const Point3& p, const std::vector<Point3>& ring, const Point3& n) {
    const Matrix4 toLocal = Matrix4::fromAffine(Affine::fromOriginAndNormal(p, n)).inverse();
    const auto local = [&toLocal](const Point3& q) {
        const Point3 l = toLocal.transformPoint(q);
        return Point2(l.x, l.y);
    };
    const Point2 lastDirection = local(ring.back());
    const double omega = positiveAngle(signedAngle2D(lastDirection, local(ring.front())));
    std::vector<Point3> completed = ring;
    for (const Point3& x : ring) {
        const Point3 t = (x - p).cross(n).cross(n).normalized();
        Point3 image;
        Plane{p, t}.mirror(image, x);
        const double phi = positiveAngle(signedAngle2D(lastDirection, local(image)));
        if (phi > 1e-12 && phi < omega - 1e-12)
            completed.push_back(image);
    }
    return completed;
}

} // namespace

bool Curvatures::operator==(const Curvatures& o) const {
    return std::fabs(k1 - o.k1) <= 1e-12 && std::fabs(k2 - o.k2) <= 1e-12 && v1.isEqual(o.v1) && v2.isEqual(o.v2);
}

void Curvatures::sort() {
    if (k2 > k1) {
        std::swap(k1, k2);
        std::swap(v1, v2);
    }
}

void Curvatures::write(Core::Serializer& serializer) const {
    serializer.writeDouble(k1).writeDouble(k2);
    v1.serialize(serializer);
    v2.serialize(serializer);
}

void Curvatures::read(Core::Serializer& serializer) {
    // A short stream leaves the record as it was.
    Curvatures r;
    serializer.readDouble(r.k1).readDouble(r.k2);
    r.v1.deserialize(serializer);
    r.v2.deserialize(serializer);
    *this = r;
}

void fanNormal(Point3& out, const Point3& p, const std::vector<Point3>& ring, bool open) {
    const std::size_t m = ring.size();
    Point3 mean;
    double total = 0;
    for (std::size_t i = 0; i < m; ++i) {
        if (open && i + 1 == m)
            break;
        const Point3 d1 = ring[i] - p;
        const Point3 d2 = ring[(i + 1) % m] - p;
        const double w = angleBetween(d1, d2);
        const Point3 u = d1.cross(d2).normalized();
        if (std::fabs(total + w) >= 1e-12) {
            mean = (u * w + mean * total) / (total + w);
            total += w;
        }
    }
    out = mean;
}

double voronoiArea(const Point3& p, const Point3& q, const Point3& r) {
    Point3 center;
    circumcenter(center, p, q, r);
    return polygonArea({p, (p + q) / 2, center, (p + r) / 2});
}

void vertexCurvature(Point3& outNormal, const Point3& p, const std::vector<Point3>& inputRing, bool boundary,
                     const Point3* normal, double* mean, double* gaussian, double* k1, double* k2, Point3* dir1,
                     Point3* dir2) {
    Point3 n;
    if (normal)
        n = *normal;
    else
        fanNormal(n, p, inputRing, boundary);
    outNormal = n;
    if (inputRing.empty())
        return;
    const std::vector<Point3> ring = boundary ? completedRing(p, inputRing, n) : inputRing;
    const Affine frame = Affine::fromOriginAndNormal(p, n);
    const std::size_t m = ring.size();
    const bool wantGaussian = gaussian || k1 || k2;
    const bool wantDirections = dir1 || dir2;
    const bool wantWeights = k1 || k2 || wantDirections;

    Eigen::MatrixXd design(static_cast<Eigen::Index>(m), 3);
    Eigen::VectorXd kappa(static_cast<Eigen::Index>(m));
    std::vector<double> weights(m, 0.0);
    double theta = 0;
    double area = 0;
    Point3 cotangentSum;
    for (std::size_t i = 0; i < m; ++i) {
        const Point3& x = ring[i];
        const Point3& xn = ring[(i + 1) % m];
        const Point3& xp = ring[(i + m - 1) % m];
        const auto row = static_cast<Eigen::Index>(i);
        kappa(row) = 2 * n.dot(p - x) / (p - x).squaredLength();
        const Point3 d = ((x - p) - n * (x - p).dot(n)).normalized();
        const double dx = d.dot(frame.xAxis);
        const double dy = d.dot(frame.yAxis);
        design(row, 0) = dx * dx;
        design(row, 1) = 2 * dx * dy;
        design(row, 2) = dy * dy;
        if (wantGaussian)
            theta += angleBetween(x - p, xn - p);
        cotangentSum += (p - x) * (unitCotangent(p - xp, x - xp) + unitCotangent(p - xn, x - xn));
        const double triangle = polygonArea({p, x, xn});
        double share;
        if ((p - x).dot(xn - x) <= 1e-12)
            share = triangle / 4;
        else if ((p - xn).dot(x - xn) <= 1e-12)
            share = triangle / 4;
        else if ((x - p).dot(xn - p) <= 1e-12)
            share = triangle / 2;
        else
            share = voronoiArea(p, x, xn);
        if (wantWeights) {
            weights[i] += share;
            weights[(i + 1) % m] += share;
        }
        area += share;
    }
    if (wantWeights)
        for (double& w : weights)
            w /= 2 * area;
    const double K = wantGaussian ? (twoPi - theta) / area : 0.0;
    if (gaussian)
        *gaussian = K;
    const double H = (cotangentSum / (2 * area)).length() / 2;
    if (mean)
        *mean = H;
    if (k1 || k2) {
        const double delta = H * H - K;
        const double r = delta < 0 ? 0.0 : std::sqrt(delta);
        if (k1)
            *k1 = H + r;
        if (k2)
            *k2 = H - r;
    }
    if (!wantDirections)
        return;

    // Tensor fit constrained by (a + c) / 2 = H, through a Lagrange multiplier.
    Eigen::VectorXd w(static_cast<Eigen::Index>(m));
    for (std::size_t i = 0; i < m; ++i)
        w(static_cast<Eigen::Index>(i)) = weights[i];
    const Eigen::MatrixXd weighted = w.asDiagonal() * design;
    const Eigen::Matrix3d normalMatrix = design.transpose() * weighted;
    const Eigen::Matrix3d normalInverse = normalMatrix.partialPivLu().inverse();
    const Eigen::Vector3d x0 = normalInverse * (weighted.transpose() * kappa);
    const Eigen::RowVector3d constraint(0.5, 0, 0.5);
    const double gain = 1.0 / (constraint * normalInverse * constraint.transpose())(0, 0);
    const Eigen::Vector3d tensor = x0 - normalInverse * constraint.transpose() * (gain * (constraint * x0 - H));
    const double a = tensor(0), b = tensor(1), c = tensor(2);

    Point2 e1, e2;
    if (std::fabs(b) < 1e-12) {
        // Diagonal tensor: the larger curvature lies along the axis with the
        // larger diagonal entry.
        e1 = a >= c ? Point2(1, 0) : Point2(0, 1);
        e2 = a >= c ? Point2(0, 1) : Point2(1, 0);
    } else {
        const double h = (a + c) / 2;
        const double r = std::sqrt((a + c) * (a + c) / 4 - (a * c - b * b));
        e1 = {h + r - c, b};
        e2 = {h - r - c, b};
    }
    if (dir1)
        *dir1 = (frame.xAxis * e1.x + frame.yAxis * e1.y).normalized();
    if (dir2)
        *dir2 = (frame.xAxis * e2.x + frame.yAxis * e2.y).normalized();
}

void principalCurvatures(Point2& out, const Point3& su, const Point3& sv, const Point3& suu, const Point3& svv,
                         const Point3& suv, const Point3& normal, Point3* dirMin, Point3* dirMax) {
    const Point3 n = normal.normalized();
    const double e = n.dot(suu), f = n.dot(suv), g = n.dot(svv);
    const double E = su.dot(su), F = su.dot(sv), G = sv.dot(sv);
    const double det = E * G - F * F;
    const double H = (G * e - 2 * F * f + E * g) / (2 * det);
    const double K = (e * g - f * f) / det;
    const double delta = H * H - K;
    const double r = delta > 0 ? std::sqrt(delta) : 0.0;
    const double kmin = H - r, kmax = H + r;
    out = {kmin, kmax};
    if (!dirMin || !dirMax)
        return;
    // Eigenvectors of the shape operator W, from whichever of its two rows
    // gives the longer vector; both vanish only at an umbilic, where every
    // direction is principal.
    const double W11 = (G * e - F * f) / det, W12 = (G * f - F * g) / det;
    const double W21 = (E * f - F * e) / det, W22 = (E * g - F * f) / det;
    const auto direction = [&](double k, const Point3& fallback) {
        const Point3 fromFirstRow = su * W12 + sv * (k - W11);
        const Point3 fromSecondRow = su * (k - W22) + sv * W21;
        const Point3& best = fromFirstRow.squaredLength() >= fromSecondRow.squaredLength() ? fromFirstRow : fromSecondRow;
        return best.isNull() ? fallback.normalized() : best.normalized();
    };
    *dirMin = direction(kmin, su);
    *dirMax = direction(kmax, sv);
}

double curvatureFromDerivatives(const Point3& d1, const Point3& d2) {
    const double l = d1.length();
    if (l < 1e-12)
        return 1e12;
    return d1.cross(d2).length() / (l * l * l);
}

void nagataCoefficient(Point3& out, const Point3& p0, const Point3& p1, const Point3& na, const Point3& nb) {
    const double gamma = na.dot(nb);
    if (std::fabs(std::fabs(gamma) - 1) <= 1e-12) {
        out = {0, 0, 0};
        return;
    }
    const Point3 d = p1 - p0;
    const double alpha = (d.dot(na) + gamma * d.dot(nb)) / (1 - gamma * gamma);
    const double beta = -(d.dot(nb) + gamma * d.dot(na)) / (1 - gamma * gamma);
    out = na * alpha + nb * beta;
}

void nagataPoint(Point3& out, const Point3& p, const Point3& a, const Point3& b, const Point3& c, const Point3& na,
                 const Point3& nb, const Point3& nc) {
    const Point3 ua = na.normalized(), ub = nb.normalized(), uc = nc.normalized();
    Point3 c1, c2, c3;
    nagataCoefficient(c1, a, b, ua, ub);
    nagataCoefficient(c2, b, c, ub, uc);
    nagataCoefficient(c3, a, c, ua, uc);
    const Point3 N = (b - a).cross(c - a);
    const double nn = N.squaredLength();
    const double zeta = N.dot((b - a).cross(p - a)) / nn;
    const double eta = zeta + N.dot((a - c).cross(p - c)) / nn;
    out = a + (b - a - c1) * eta + (c - b + c1 - c3) * zeta + c1 * (eta * eta) + c2 * (zeta * zeta) +
          (c3 - c1 - c2) * (eta * zeta);
}

} // namespace Ormel::Geom
