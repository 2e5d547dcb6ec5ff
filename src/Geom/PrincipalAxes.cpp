#include "Geom/PrincipalAxes.h"

#include "Geom/Jacobi.h"
#include "Geom/OBB.h"
#include "Geom/Plane.h"
#include "Geom/Point3.h"

#include <algorithm>
#include <utility>

namespace Ormel::Geom {

void computePrincipalAxes(OBB& out, const std::vector<Point3>& points) {
    const double n = static_cast<double>(points.size());
    Point3 c;
    for (const Point3& p : points)
        c += p;
    c = c / n;
    std::vector<std::vector<double>> covariance(3, std::vector<double>(3, 0.0));
    for (const Point3& p : points) {
        const Point3 d = p - c;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                covariance[i][j] += d[i] * d[j];
    }
    for (auto& row : covariance)
        for (double& v : row)
            v /= n;
    std::vector<double> eigenvalues;
    std::vector<std::vector<double>> vectors;
    jacobi(covariance, 3, eigenvalues, vectors);
    Point3 e[3];
    for (int j = 0; j < 3; ++j)
        e[j] = {vectors[0][j], vectors[1][j], vectors[2][j]};

    double lo[3] = {1e12, 1e12, 1e12};
    double hi[3] = {-1e12, -1e12, -1e12};
    for (const Point3& p : points) {
        const Point3 d = p - c;
        for (int j = 0; j < 3; ++j) {
            const double t = d.dot(e[j]);
            lo[j] = std::min(lo[j], t);
            hi[j] = std::max(hi[j], t);
        }
    }
    Point3 corner = c;
    Point3 axes[3];
    for (int j = 0; j < 3; ++j) {
        corner += e[j] * lo[j];
        axes[j] = e[j] * (hi[j] - lo[j]);
        axes[j].setLength(hi[j] - lo[j]);
    }
    Point3& x = axes[0];
    Point3& y = axes[1];
    Point3& z = axes[2];
    if (x.dot(y.cross(z)) < 0) {
        corner += x;
        x = -x;
    }
    const Point3 v = (corner + (x + y + z) / 2) - c;
    for (int reversals = 0; reversals < 3; ++reversals) {
        if (x.dot(v) < 0) {
            corner += x;
            x = -x;
            std::swap(y, z);
        } else if (y.dot(v) < 0) {
            corner += y;
            y = -y;
            std::swap(x, z);
        } else if (z.dot(v) < 0) {
            corner += z;
            z = -z;
            std::swap(x, y);
        } else {
            break;
        }
    }
    const double xv = x.dot(v), yv = y.dot(v), zv = z.dot(v);
    if (xv > yv && xv > zv)
        out = {corner, y, z, x};
    else if (yv >= xv && yv > zv)
        out = {corner, z, x, y};
    else
        out = {corner, x, y, z};
}

void computeMeanPlane(Plane& out, const std::vector<Point3>& points) {
    OBB box;
    computePrincipalAxes(box, points);
    const Point3 axes[3] = {box.xAxis, box.yAxis, box.zAxis};
    const std::vector<int> longest = largestValueIndices({axes[0].length(), axes[1].length(), axes[2].length()}, 2);
    out.normal = axes[longest[0]].cross(axes[longest[1]]).normalized();
    out.origin = box.corner + (box.xAxis + box.yAxis + box.zAxis) / 2;
}

std::vector<int> largestValueIndices(const std::vector<double>& values, int n) {
    std::vector<int> kept;
    for (int i = 0; i < static_cast<int>(values.size()); ++i) {
        const auto position = std::find_if(kept.begin(), kept.end(), [&](int k) { return values[k] > values[i]; });
        kept.insert(position, i);
        if (static_cast<int>(kept.size()) > n)
            kept.erase(kept.begin());
    }
    return kept;
}

} // namespace Ormel::Geom
