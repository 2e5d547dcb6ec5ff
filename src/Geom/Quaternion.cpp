#include "Geom/Quaternion.h"

#include "Geom/Matrix4.h"

#include <cmath>
#include <numbers>

namespace Ormel::Geom {

void Quaternion::multiply(Quaternion& out, const Quaternion& q) const {
    const Quaternion a = *this;
    out.w = a.w * q.w - a.x * q.x - a.y * q.y - a.z * q.z;
    out.x = a.w * q.x + q.w * a.x + a.y * q.z - a.z * q.y;
    out.y = a.w * q.y + q.w * a.y + a.z * q.x - a.x * q.z;
    out.z = a.w * q.z + q.w * a.z + a.x * q.y - a.y * q.x;
}

void Quaternion::conjugate(Quaternion& out) const {
    out = {-x, -y, -z, w};
}

void Quaternion::fromAxisAngle(Quaternion& out, const Point3& axis, double angle) {
    const double s = std::sin(angle / 2);
    out = {s * axis.x, s * axis.y, s * axis.z, std::cos(angle / 2)};
}

void Quaternion::fromEuler(Quaternion& out, double yaw, double pitch, double roll) {
    const double cy = std::cos(yaw / 2), sy = std::sin(yaw / 2);
    const double cp = std::cos(pitch / 2), sp = std::sin(pitch / 2);
    const double cr = std::cos(roll / 2), sr = std::sin(roll / 2);
    out.x = sr * cp * cy - cr * sp * sy;
    out.y = cr * sp * cy + sr * cp * sy;
    out.z = cr * cp * sy - sr * sp * cy;
    out.w = cr * cp * cy + sr * sp * sy;
}

void Quaternion::toEuler(double* yawOut, double* pitchOut, double* rollOut) const {
    constexpr double pi = std::numbers::pi;
    const double s = y * w - x * z;
    double yaw, pitch, roll;
    if (s >= 0.5 - 1e-12) {
        yaw = -2 * std::atan2(x, w);
        pitch = pi / 2;
        roll = 0;
    } else if (s <= -0.5 + 1e-12) {
        yaw = 2 * std::atan2(x, w);
        pitch = -pi / 2;
        roll = 0;
    } else {
        yaw = std::atan2(2 * (x * y + z * w), 1 - 2 * (y * y + z * z));
        pitch = std::asin(2 * s);
        roll = std::atan2(2 * (y * z + x * w), 1 - 2 * (x * x + y * y));
    }
    if (std::fabs(yaw + pi) <= 1e-12)
        yaw = pi;
    if (std::fabs(roll + pi) <= 1e-12)
        roll = pi;
    if (yawOut)
        *yawOut = yaw;
    if (pitchOut)
        *pitchOut = pitch;
    if (rollOut)
        *rollOut = roll;
}

void Quaternion::fromRotationMatrix(Quaternion& out, const Matrix4& matrix) {
    const auto m = [&matrix](int r, int c) { return matrix.m[4 * r + c]; };
    const double trace = m(0, 0) + m(1, 1) + m(2, 2);
    if (trace > 1e-12) {
        const double d = std::sqrt(trace + 1);
        out.w = d / 2;
        out.x = (m(2, 1) - m(1, 2)) * 0.5 / d;
        out.y = (m(0, 2) - m(2, 0)) * 0.5 / d;
        out.z = (m(1, 0) - m(0, 1)) * 0.5 / d;
        return;
    }
    int i = m(1, 1) > m(0, 0) ? 1 : 0;
    if (m(2, 2) > m(i, i))
        i = 2;
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;
    const double e = std::sqrt(m(i, i) - (m(j, j) + m(k, k)) + 1);
    double v[3];
    v[i] = e / 2;
    out.w = (m(k, j) - m(j, k)) * 0.5 / e;
    v[j] = (m(i, j) + m(j, i)) * 0.5 / e;
    v[k] = (m(i, k) + m(k, i)) * 0.5 / e;
    out.x = v[0];
    out.y = v[1];
    out.z = v[2];
}

void Quaternion::toMatrix4(Matrix4& out) const {
    out.setIdentity();
    out.m[0] = 1 - 2 * (y * y + z * z);
    out.m[1] = 2 * (x * y - w * z);
    out.m[2] = 2 * (x * z + w * y);
    out.m[4] = 2 * (x * y + w * z);
    out.m[5] = 1 - 2 * (x * x + z * z);
    out.m[6] = 2 * (y * z - w * x);
    out.m[8] = 2 * (x * z - w * y);
    out.m[9] = 2 * (y * z + w * x);
    out.m[10] = 1 - 2 * (x * x + y * y);
}

void Quaternion::rotatePoint(Point3& out, const Point3& p) const {
    Matrix4 r;
    toMatrix4(r);
    out = r.transformPoint(p);
}

} // namespace Ormel::Geom
