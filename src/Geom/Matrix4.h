#pragma once
// 4x4 homogeneous matrix of doubles, stored row by row: element (r, c) is at
// m[4r + c]. Points are columns, so A x B applies B first. The upper-left 3x3
// block is the linear part; m[3], m[7], m[11] hold the translation.

#include "Geom/Point3.h"

#include <string>
#include <string_view>

namespace Ormel::Core {
class Serializer;
}

namespace Ormel::Geom {

struct Affine;
struct Point2;

// 16 floats in column order: element (r, c) at position 4c + r.
struct Matrix4F {
    float m[16] = {};
};

// 9 doubles row by row; a 2D point (x, y) is transformed as the column
// (x, y, 1).
struct Matrix3 {
    double m[9] = {};

    // The inverse by cofactors; the identity when |determinant| < 1e-12.
    static Matrix3 inverted(const Matrix3& matrix);
    void invert() { *this = inverted(*this); }
    // With division by the third row.
    Point2 transformPoint(const Point2& p) const;
    // The upper-left 2x2 block only.
    Point2 transformVector(const Point2& v) const;
};

class Matrix4 {
public:
    double m[16];

    // The identity.
    Matrix4() { setIdentity(); }
    static const Matrix4& identity();

    double operator()(int r, int c) const { return m[4 * r + c]; }
    double& operator()(int r, int c) { return m[4 * r + c]; }

    void setIdentity();

    static Matrix4 translation(const Point3& t);
    static Matrix4 scaling(const Point3& s);
    static Matrix4 scaling3(double sx, double sy, double sz);
    // Counter-clockwise seen from the tip of the axis; ExceptionGeom
    // "malformed rotation axis" for an axis shorter than 1e-12.
    static Matrix4 rotation(double angle, const Point3& axis);
    static Matrix4 rotationXPlus90();
    static Matrix4 rotationXMinus90();
    static Matrix4 rotationZMinus90();
    // Brings the up axis `from` onto `to` (0 X, 2 Z, anything else Y).
    static Matrix4 upAxisConversion(int from, int to);
    // T + Rz(R.z) Ry(R.y) Rx(R.x) diag(S); ExceptionGeom "Scale vector is
    // null" for a null S.
    static Matrix4 fromTRS(const Point3& t, const Point3& r, const Point3& s);
    static Matrix4 fromAffine(const Affine& a);
    static Matrix4 orthographic(double left, double right, double bottom, double top, double nearPlane,
                                double farPlane);
    static Matrix4 fromFloatArray(const float* f);

    // out = left x right; out must be neither input.
    static void multiply(const Matrix4& left, const Matrix4& right, Matrix4& out);
    Matrix4 operator*(const Matrix4& right) const {
        Matrix4 out;
        multiply(*this, right, out);
        return out;
    }
    // LU with partial pivoting; a singular matrix gives non-finite elements.
    void inverse(Matrix4& out) const;
    Matrix4 inverse() const {
        Matrix4 out;
        inverse(out);
        return out;
    }
    void invert() { inverse(*this); }
    void transposed(Matrix4& out) const;
    void transpose();

    // With homogeneous division (no special case for w = 0).
    Point3 transformPoint(const Point3& p) const {
        const double w = m[12] * p.x + m[13] * p.y + m[14] * p.z + m[15];
        return {(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3]) / w, (m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7]) / w,
                (m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]) / w};
    }
    // The linear part only.
    Point3 transformVector(const Point3& v) const {
        return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
                m[8] * v.x + m[9] * v.y + m[10] * v.z};
    }
    // center + L (p - center).
    Point3 transformAround(const Point3& center, const Point3& p) const;

    // Byte-for-byte equality with the identity (-0.0 differs from 0.0).
    bool isIdentity() const;
    bool isEqual(const Matrix4& other, double tolerance = 1e-12) const;
    // Strict weak order with the 1e-12 tolerance, storage order.
    bool isLess(const Matrix4& other) const;
    double determinant3() const;
    bool isIndirect() const { return determinant3() < 0; }
    bool isInvertible() const;
    bool hasScale() const;
    bool isAxisAligned() const;
    Point3 getScale() const;
    double getMaxScale() const;
    double getMinScale() const;
    // Column i of the upper three rows; column 3 is the translation.
    Point3 getColumn(int i) const { return {m[i], m[4 + i], m[8 + i]}; }
    // Translation, rotation angles (radians, applied x then y then z) and
    // scale; a mirror becomes a negative scale on every axis.
    void decompose(Point3& t, Point3& r, Point3& s) const;

    Matrix4F toMatrix4F() const;
    void toColumnMajor(double* out) const;
    void toFloatArray(float* out) const;
    Matrix3 toMatrix3() const;
    Affine toAffine() const;

    // "[[a, b, c, d], [...], [...], [...]]", every element as "%lf".
    std::string toString() const;
    // Four rows of four numbers; on any failure the matrix is unchanged.
    bool fromString(std::string_view text);

    void serialize(Core::Serializer& serializer) const;
    void deserialize(Core::Serializer& serializer);
};

} // namespace Ormel::Geom
