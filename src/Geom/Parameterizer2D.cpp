#include "Geom/Parameterizer2D.h"

#include "Geom/DebugTools.h"
#include "Geom/ExceptionGeom.h"
#include "Geom/Matrix4.h"

namespace Ormel::Geom {

Parameterizer2D::Parameterizer2D(std::vector<Point3> points)
    : points_(std::move(points)), uvBounds_(AABR::fromPoints({})) {}

Parameterizer2D::~Parameterizer2D() = default;

const std::vector<Point2>& Parameterizer2D::getUVs() {
    compute();
    return uvs_;
}

const std::vector<Point3>& Parameterizer2D::getPoints() const {
    return points_;
}

const Point2& Parameterizer2D::getUV(int index) {
    if (index < 0 || index >= static_cast<int>(points_.size()))
        throw ExceptionGeom("Invalid point index %d", "", "", 0, index);
    compute();
    return uvs_[static_cast<std::size_t>(index)];
}

void Parameterizer2D::getFlags(bool& flag0, bool& flag1, bool& flag2, bool& flag3) const {
    flag0 = flags_[0];
    flag1 = flags_[1];
    flag2 = flags_[2];
    flag3 = flags_[3];
}

void Parameterizer2D::debugDraw(const Point3& colour) {
    compute();
    DebugScope scope("Parametrizer2D debug");
    for (const Point2& uv : uvs_)
        scope.drawPoint(Point3(uv.x, uv.y, 0), colour, Matrix4::identity());
}

void Parameterizer2D::compute() {
    if (!uvs_.empty())
        return;
    uvs_.assign(points_.size(), Point2(0, 0));
    computeUVs();
    uvBounds_ = AABR::fromPoints(uvs_);
}

} // namespace Ormel::Geom
