#pragma once
// Entries of the geometry module ("geom"): each journals its call, records
// its parameters, runs the computation and turns an engine error into
// CoreI::Exception with the same message.

#include "Geom/GeomI/GeomTypes.h"

#include <cstdint>

namespace Ormel::GeomI {

// Entities. An identifier that names no geometric entity fails with
// "Invalid GeomEntity".
AABB getEntityAABB(std::uint32_t entity);
// Geometry shared below the entity moves once.
void applyTransform(std::uint32_t entity, const Matrix4& matrix);
// In white under the identity, through the module's debug tools.
void drawDebug(std::uint32_t entity);

// Math.
// left x right: the right matrix applies first.
Matrix4 multiplyMatrices(const Matrix4& left, const Matrix4& right);
// Fails with "matrix is not invertible" for a singular matrix.
Matrix4 invertMatrix(const Matrix4& matrix);
// With homogeneous division.
Point3 multiplyMatrixPoint(const Matrix4& matrix, const Point3& point);
// The linear part only.
Vector3 multiplyMatrixVector(const Matrix4& matrix, const Vector3& vector);
// Maps (0, 0, 0) to origin and the unit axes to x, y, z.
Matrix4 changeOfBasisMatrix(const Point3& origin, const Vector3& x, const Vector3& y, const Vector3& z);
// Translation, rotation angles in radians, scale.
Vector3List toTRS(const Matrix4& matrix);
// R in radians; "Scale vector is null" for a null S.
Matrix4 fromTRS(const Vector3& T, const Vector3& R, const Vector3& S);

} // namespace Ormel::GeomI
