#pragma once
// Rotation quaternion (x, y, z, w with w the scalar part). Euler angles are
// yaw about z, pitch about y and roll about x, composed Rz Ry Rx (roll first).
// Nothing here normalises a quaternion.

#include "Geom/Point3.h"

namespace Ormel::Geom {

class Matrix4;

struct Quaternion {
    double x = 0;
    double y = 0;
    double z = 0;
    double w = 1;

    // Hamilton product this x q.
    void multiply(Quaternion& out, const Quaternion& q) const;
    void conjugate(Quaternion& out) const;
    // The axis is not normalised.
    static void fromAxisAngle(Quaternion& out, const Point3& axis, double angle);
    static void fromEuler(Quaternion& out, double yaw, double pitch, double roll);
    // All three are written when given; yaw and roll in (-pi, pi].
    void toEuler(double* yaw, double* pitch, double* roll) const;
    // From the upper-left 3x3 block.
    static void fromRotationMatrix(Quaternion& out, const Matrix4& m);
    void toMatrix4(Matrix4& out) const;
    void rotatePoint(Point3& out, const Point3& p) const;
};

} // namespace Ormel::Geom
