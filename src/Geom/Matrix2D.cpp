#include "Geom/Matrix4.h"
#include "Geom/Point2.h"

#include <cmath>

namespace Ormel::Geom {

Matrix3 Matrix3::inverted(const Matrix3& matrix) {
    const double* a = matrix.m;
    const double c00 = a[4] * a[8] - a[5] * a[7];
    const double c01 = a[5] * a[6] - a[3] * a[8];
    const double c02 = a[3] * a[7] - a[4] * a[6];
    const double determinant = a[0] * c00 + a[1] * c01 + a[2] * c02;
    Matrix3 out;
    if (std::fabs(determinant) < 1e-12) {
        out.m[0] = out.m[4] = out.m[8] = 1;
        return out;
    }
    const double f = 1 / determinant;
    out.m[0] = c00 * f;
    out.m[1] = (a[2] * a[7] - a[1] * a[8]) * f;
    out.m[2] = (a[1] * a[5] - a[2] * a[4]) * f;
    out.m[3] = c01 * f;
    out.m[4] = (a[0] * a[8] - a[2] * a[6]) * f;
    out.m[5] = (a[2] * a[3] - a[0] * a[5]) * f;
    out.m[6] = c02 * f;
    out.m[7] = (a[1] * a[6] - a[0] * a[7]) * f;
    out.m[8] = (a[0] * a[4] - a[1] * a[3]) * f;
    return out;
}

Point2 Matrix3::transformPoint(const Point2& p) const {
    const double w = m[6] * p.x + m[7] * p.y + m[8];
    return {(m[0] * p.x + m[1] * p.y + m[2]) / w, (m[3] * p.x + m[4] * p.y + m[5]) / w};
}

Point2 Matrix3::transformVector(const Point2& v) const {
    return {m[0] * v.x + m[1] * v.y, m[3] * v.x + m[4] * v.y};
}

} // namespace Ormel::Geom
