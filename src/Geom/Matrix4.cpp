#include "Geom/Matrix4.h"

#include "Core/Persistence/Serializer.h"
#include "Core/Text/TextConversions.h"
#include "Geom/Affine.h"
#include "Geom/ExceptionGeom.h"
#include "Geom/ParseDoubleList.h"
#include "Geom/Quaternion.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ormel::Geom {

namespace {

constexpr double identityElements[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

Matrix4 fromRows3(double a, double b, double c, double d, double e, double f, double g, double h, double i) {
    Matrix4 out;
    out.m[0] = a;
    out.m[1] = b;
    out.m[2] = c;
    out.m[4] = d;
    out.m[5] = e;
    out.m[6] = f;
    out.m[8] = g;
    out.m[9] = h;
    out.m[10] = i;
    return out;
}

} // namespace

const Matrix4& Matrix4::identity() {
    static const Matrix4 id;
    return id;
}

void Matrix4::setIdentity() {
    std::memcpy(m, identityElements, sizeof(m));
}

Matrix4 Matrix4::translation(const Point3& t) {
    Matrix4 out;
    out.m[3] = t.x;
    out.m[7] = t.y;
    out.m[11] = t.z;
    return out;
}

Matrix4 Matrix4::scaling(const Point3& s) {
    return scaling3(s.x, s.y, s.z);
}

Matrix4 Matrix4::scaling3(double sx, double sy, double sz) {
    Matrix4 out;
    out.m[0] = sx;
    out.m[5] = sy;
    out.m[10] = sz;
    return out;
}

Matrix4 Matrix4::rotation(double angle, const Point3& axis) {
    if (axis.length() < 1e-12)
        throw ExceptionGeom("malformed rotation axis", "", "", 0);
    const Point3 u = axis.normalized();
    const double x = u.x, y = u.y, z = u.z;
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    return fromRows3((1 - x * x) * c + x * x, t * x * y - s * z, t * x * z + s * y, //
                     t * x * y + s * z, (1 - y * y) * c + y * y, t * y * z - s * x, //
                     t * x * z - s * y, t * y * z + s * x, (1 - z * z) * c + z * z);
}

Matrix4 Matrix4::rotationXPlus90() {
    return fromRows3(1, 0, 0, 0, 0, -1, 0, 1, 0);
}

Matrix4 Matrix4::rotationXMinus90() {
    return fromRows3(1, 0, 0, 0, 0, 1, 0, -1, 0);
}

Matrix4 Matrix4::rotationZMinus90() {
    return fromRows3(0, 1, 0, -1, 0, 0, 0, 0, 1);
}

Matrix4 Matrix4::upAxisConversion(int from, int to) {
    const auto normal = [](int axis) { return axis == 0 || axis == 2 ? axis : 1; };
    from = normal(from);
    to = normal(to);
    if (from == to)
        return Matrix4();
    Matrix4 toY; // brings `from` onto Y
    if (from == 0)
        toY = fromRows3(0, -1, 0, 1, 0, 0, 0, 0, 1);
    else if (from == 2)
        toY = rotationXMinus90();
    Matrix4 fromY; // brings Y onto `to`
    if (to == 0)
        fromY = fromRows3(0, 1, 0, -1, 0, 0, 0, 0, 1);
    else if (to == 2)
        fromY = rotationXPlus90();
    return fromY * toY;
}

Matrix4 Matrix4::fromTRS(const Point3& t, const Point3& r, const Point3& s) {
    if (s.isNull())
        throw ExceptionGeom("Scale vector is null", "", "", 0);
    Quaternion q;
    Quaternion::fromEuler(q, r.z, r.y, r.x);
    Matrix4 rotationPart;
    q.toMatrix4(rotationPart);
    Matrix4 out = rotationPart * scaling(s);
    out.m[3] = t.x;
    out.m[7] = t.y;
    out.m[11] = t.z;
    return out;
}

Matrix4 Matrix4::fromAffine(const Affine& a) {
    Matrix4 out;
    const Point3* columns[4] = {&a.xAxis, &a.yAxis, &a.zAxis, &a.origin};
    for (int c = 0; c < 4; ++c) {
        out.m[c] = columns[c]->x;
        out.m[4 + c] = columns[c]->y;
        out.m[8 + c] = columns[c]->z;
    }
    return out;
}

Matrix4 Matrix4::orthographic(double left, double right, double bottom, double top, double nearPlane,
                              double farPlane) {
    Matrix4 out;
    out.m[0] = 2 / (right - left);
    out.m[5] = 2 / (top - bottom);
    out.m[10] = -2 / (farPlane - nearPlane);
    out.m[3] = -(right + left) / (right - left);
    out.m[7] = -(top + bottom) / (top - bottom);
    out.m[11] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return out;
}

Matrix4 Matrix4::fromFloatArray(const float* f) {
    Matrix4 out;
    for (int i = 0; i < 16; ++i)
        out.m[i] = f[i];
    return out;
}

void Matrix4::multiply(const Matrix4& left, const Matrix4& right, Matrix4& out) {
    out.setIdentity();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            out.m[4 * r + c] = 0 + left.m[4 * r] * right.m[c] + left.m[4 * r + 1] * right.m[4 + c] +
                               left.m[4 * r + 2] * right.m[8 + c] + left.m[4 * r + 3] * right.m[12 + c];
        }
    }
}

void Matrix4::inverse(Matrix4& out) const {
    using RowMatrix = Eigen::Matrix<double, 4, 4, Eigen::RowMajor>;
    const RowMatrix source = Eigen::Map<const RowMatrix>(m);
    const RowMatrix inverted = source.partialPivLu().inverse();
    Eigen::Map<RowMatrix>(out.m) = inverted;
}

void Matrix4::transposed(Matrix4& out) const {
    Matrix4 copy = *this;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[4 * c + r] = copy.m[4 * r + c];
}

void Matrix4::transpose() {
    transposed(*this);
}

Point3 Matrix4::transformAround(const Point3& center, const Point3& p) const {
    const Point3 d = p - center;
    return {center.x + m[0] * d.x + m[1] * d.y + m[2] * d.z, center.y + m[4] * d.x + m[5] * d.y + m[6] * d.z,
            center.z + m[8] * d.x + m[9] * d.y + m[10] * d.z};
}

bool Matrix4::isIdentity() const {
    return std::memcmp(m, identityElements, sizeof(m)) == 0;
}

bool Matrix4::isEqual(const Matrix4& other, double tolerance) const {
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(m[i] - other.m[i]) <= tolerance))
            return false;
    return true;
}

bool Matrix4::isLess(const Matrix4& other) const {
    for (int i = 0; i < 16; ++i) {
        const double d = m[i] - other.m[i];
        if (d > 1e-12)
            return false;
        if (d < -1e-12)
            return true;
    }
    return false;
}

double Matrix4::determinant3() const {
    return m[0] * (m[5] * m[10] - m[6] * m[9]) - m[4] * (m[1] * m[10] - m[2] * m[9]) +
           m[8] * (m[1] * m[6] - m[2] * m[5]);
}

bool Matrix4::isInvertible() const {
    return std::fabs(determinant3()) > 1e-12;
}

bool Matrix4::hasScale() const {
    for (int r = 0; r < 3; ++r) {
        const double sq = m[4 * r] * m[4 * r] + m[4 * r + 1] * m[4 * r + 1] + m[4 * r + 2] * m[4 * r + 2];
        if (std::fabs(sq - 1) > 1e-12)
            return true;
    }
    return false;
}

bool Matrix4::isAxisAligned() const {
    return getColumn(0).hasSingleComponent() && getColumn(1).hasSingleComponent() &&
           getColumn(2).hasSingleComponent();
}

Point3 Matrix4::getScale() const {
    return {getColumn(0).length(), getColumn(1).length(), getColumn(2).length()};
}

double Matrix4::getMaxScale() const {
    const Point3 s = getScale();
    return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

double Matrix4::getMinScale() const {
    const Point3 s = getScale();
    return std::min({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

void Matrix4::decompose(Point3& t, Point3& r, Point3& s) const {
    s = getScale();
    if (isIndirect())
        s = -s;
    t = {m[3], m[7], m[11]};
    Matrix4 linear = *this;
    linear.m[3] = linear.m[7] = linear.m[11] = 0;
    const Matrix4 rotationPart = linear * scaling(s).inverse();
    Quaternion q;
    Quaternion::fromRotationMatrix(q, rotationPart);
    double yaw = 0, pitch = 0, roll = 0;
    q.toEuler(&yaw, &pitch, &roll);
    r = {roll, pitch, yaw};
}

Matrix4F Matrix4::toMatrix4F() const {
    Matrix4F out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[4 * c + r] = static_cast<float>(m[4 * r + c]);
    return out;
}

void Matrix4::toColumnMajor(double* out) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[4 * c + r] = m[4 * r + c];
}

void Matrix4::toFloatArray(float* out) const {
    for (int i = 0; i < 16; ++i)
        out[i] = static_cast<float>(m[i]);
}

Matrix3 Matrix4::toMatrix3() const {
    Matrix3 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[3 * r + c] = m[4 * r + c];
    return out;
}

Affine Matrix4::toAffine() const {
    return {{m[3], m[7], m[11]}, getColumn(0), getColumn(1), getColumn(2)};
}

std::string Matrix4::toString() const {
    std::string text = "[";
    for (int r = 0; r < 4; ++r) {
        if (r > 0)
            text += ", ";
        text += "[";
        for (int c = 0; c < 4; ++c) {
            if (c > 0)
                text += ", ";
            text += Core::doubleToString(m[4 * r + c]);
        }
        text += "]";
    }
    return text + "]";
}

bool Matrix4::fromString(std::string_view text) {
    std::vector<std::vector<double>> rows;
    if (!parseDoubleLists(text, rows) || rows.size() != 4)
        return false;
    // Read into a copy: a malformed row must not leave a half-written matrix.
    Matrix4 parsed;
    for (int r = 0; r < 4; ++r) {
        if (rows[r].size() != 4)
            return false;
        for (int c = 0; c < 4; ++c)
            parsed.m[4 * r + c] = rows[r][c];
    }
    *this = parsed;
    return true;
}

void Matrix4::serialize(Core::Serializer& serializer) const {
    for (double v : m)
        serializer.writeDouble(v);
}

void Matrix4::deserialize(Core::Serializer& serializer) {
    for (double& v : m)
        serializer.readDouble(v);
}

} // namespace Ormel::Geom
