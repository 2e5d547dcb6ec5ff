#include "Geom/OBB.h"

#include "Geom/AABB.h"
#include "Geom/Affine.h"
#include "Geom/Matrix4.h"

#include <cmath>

namespace Ormel::Geom {

namespace {
int twoSmallComponents(const Point3& v) {
    return (std::fabs(v.x) < 1e-12) + (std::fabs(v.y) < 1e-12) + (std::fabs(v.z) < 1e-12) == 2;
}

// Index of the largest half extent, ties favouring x, then y.
int longestAxis(const Point3& half) {
    int best = 0;
    if (half.y > half[best])
        best = 1;
    if (half.z > half[best])
        best = 2;
    return best;
}
} // namespace

void OBB::getCenterForm(Point3* center, Point3* halfExtents, Point3* unitAxes) const {
    if (center)
        *center = corner + (xAxis + yAxis + zAxis) / 2;
    if (halfExtents)
        *halfExtents = sizes() / 2;
    if (unitAxes) {
        unitAxes[0] = xAxis / xAxis.length();
        unitAxes[1] = yAxis / yAxis.length();
        unitAxes[2] = zAxis / zAxis.length();
    }
}

OBBCenterForm OBB::toCenterForm() const {
    OBBCenterForm form;
    Point3 axes[3];
    getCenterForm(&form.center, &form.halfExtents, axes);
    form.xAxis = axes[0];
    form.yAxis = axes[1];
    form.zAxis = axes[2];
    return form;
}

bool OBB::isOnPositiveSide(const Point3& p) const {
    const Point3 d = p - corner;
    return !(d.dot(xAxis) < 0 || d.dot(yAxis) < 0 || d.dot(zAxis) < 0);
}

bool OBB::isAxisAligned() const {
    return twoSmallComponents(xAxis) && twoSmallComponents(yAxis);
}

void OBB::toLocalAABB(AABB& box, Matrix4& matrix) const {
    const OBBCenterForm form = toCenterForm();
    matrix = Matrix4::fromAffine(Affine{{0, 0, 0}, form.xAxis, form.yAxis, form.zAxis});
    const Matrix4 inverse = matrix.inverse();
    box.setEmpty();
    box.addPoint(inverse.transformPoint(corner));
    box.addPoint(inverse.transformPoint(corner + xAxis + yAxis + zAxis));
}

OBB OBB::boundingCylinderFrame() const {
    const OBBCenterForm form = toCenterForm();
    const Point3 axes[3] = {form.xAxis, form.yAxis, form.zAxis};
    const int L = longestAxis(form.halfExtents);
    const int A = (L + 1) % 3;
    const int B = (L + 2) % 3;
    const double rho = std::sqrt(form.halfExtents[A] * form.halfExtents[A] + form.halfExtents[B] * form.halfExtents[B]);
    return {form.center - axes[L] * form.halfExtents[L], axes[A] * rho, axes[B] * rho,
            axes[L] * (2 * form.halfExtents[L])};
}

OBB OBB::boundingSphereFrame() const {
    const OBBCenterForm form = toCenterForm();
    const Point3 axes[3] = {form.xAxis, form.yAxis, form.zAxis};
    const int L = longestAxis(form.halfExtents);
    const double rho = (xAxis + yAxis + zAxis).length() / 2;
    return {form.center, axes[(L + 1) % 3] * rho, axes[(L + 2) % 3] * rho, axes[L] * rho};
}

OBB OBB::transformed(const Matrix4& matrix) const {
    OBB copy = *this;
    copy.applyTransform(matrix);
    return copy;
}

void OBB::applyTransform(const Matrix4& matrix) {
    corner = matrix.transformPoint(corner);
    xAxis = matrix.transformVector(xAxis);
    yAxis = matrix.transformVector(yAxis);
    zAxis = matrix.transformVector(zAxis);
}

std::string OBB::toString() const {
    return fourVectorsToString(corner, xAxis, yAxis, zAxis);
}

bool OBB::fromString(std::string_view text) {
    return fourVectorsFromString(text, corner, xAxis, yAxis, zAxis);
}

} // namespace Ormel::Geom
