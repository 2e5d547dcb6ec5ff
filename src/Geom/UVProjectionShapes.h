#pragma once
// Texture coordinates on a sphere, a cylinder and a plane, each placed by a
// frame (origin and three axes). M is the world-to-frame matrix of
// worldToFrame; the shape is the unit sphere, the unit cylinder around z, or
// the square [-1, 1]^2 of the xy plane, in that frame.

namespace Ormel::Geom {

struct Affine;
class Matrix4;
struct Point2;
struct Point3;

// The inverse of the frame's matrix.
Matrix4 worldToFrame(const Affine& frame);
// (longitude / 2 pi, (latitude + pi / 2) / pi); u is 0 at both poles.
Point2 uvOnSphere(const Matrix4& M, const Point3& point);
// True for a polygon on the side (|z| of its unit normal in the frame below
// 0.5), false for a cap.
bool isCylinderSide(const Matrix4& M, const Point3& normal);
// part 0 a cap: (x / 2 + 0.5, y / 2 + 0.5); part 1 the side: (angle / 2 pi,
// z). ExceptionShouldNotHappen for any other part.
Point2 uvOnCylinder(const Matrix4& M, const Point3& point, int part);
Point2 uvOnPlane(const Matrix4& M, const Point3& point);

} // namespace Ormel::Geom
