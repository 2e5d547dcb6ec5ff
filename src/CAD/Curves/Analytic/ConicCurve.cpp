#include "CAD/Curves/Analytic/ConicCurve.h"

#include "CAD/Module/TypeCodes.h"
#include "Core/Persistence/Serializer.h"
#include "Geom/Affine.h"

#include <cmath>

namespace Ormel::CAD {

ConicCurve::ConicCurve(const Geom::Matrix4& placement) : placement_(placement), inverse_(placement.inverse()) {}

void ConicCurve::setMatrix(const Geom::Matrix4& matrix) {
    placement_ = matrix;
    inverse_ = matrix.inverse();
    onMatrixChanged();
}

void ConicCurve::writePlacement(Core::Serializer& serializer) const {
    placement_.serialize(serializer);
    inverse_.serialize(serializer);
}

void ConicCurve::readPlacement(Core::Serializer& serializer) {
    placement_.deserialize(serializer);
    inverse_.deserialize(serializer);
}

void ConicCurve::writeConic(Core::Serializer& serializer, std::initializer_list<double> values) const {
    writePlacement(serializer);
    for (double value : values)
        serializer.writeDouble(value);
}

void ConicCurve::readConic(Core::Serializer& serializer, std::initializer_list<double*> values) {
    readPlacement(serializer);
    for (double* value : values)
        serializer.readDouble(*value);
}

Geom::Matrix4 ConicCurve::reversedPlacement() const {
    const Geom::Point3 x = placement_.getColumn(0);
    const Geom::Point3 y = -placement_.getColumn(1);
    const Geom::Point3 z = -placement_.getColumn(2);
    const Geom::Point3 o = placement_.getColumn(3);
    Geom::Matrix4 m;
    for (int r = 0; r < 3; ++r) {
        m(r, 0) = x[r];
        m(r, 1) = y[r];
        m(r, 2) = z[r];
        m(r, 3) = o[r];
    }
    return m;
}

Geom::Point3 ConicCurve::toLocal(const Geom::Point3& point) const {
    return isIdentity() ? point : inverse_.transformPoint(point);
}

Geom::Point3 ConicCurve::toModel(const Geom::Point3& local) const {
    return isIdentity() ? local : placement_.transformPoint(local);
}

Geom::Point3 ConicCurve::place(const Geom::Point3& local, const Geom::Point3& localD1, const Geom::Point3& localD2,
                               Geom::Point3* d1, Geom::Point3* d2) const {
    if (d1 != nullptr)
        *d1 = placement_.transformVector(localD1);
    if (d2 != nullptr)
        *d2 = placement_.transformVector(localD2);
    return placement_.transformPoint(local);
}

double ConicCurve::similarityScale() const {
    const Geom::Point3 x = placement_.getColumn(0);
    const Geom::Point3 y = placement_.getColumn(1);
    const Geom::Point3 z = placement_.getColumn(2);
    if (placement_(3, 0) != 0 || placement_(3, 1) != 0 || placement_(3, 2) != 0 || placement_(3, 3) != 1)
        return 0;
    const double s = x.length();
    const double tolerance = 1e-12 * std::max(1.0, s * s);
    if (std::fabs(y.length() - s) > 1e-12 * std::max(1.0, s) || std::fabs(z.length() - s) > 1e-12 * std::max(1.0, s))
        return 0;
    if (std::fabs(x.dot(y)) > tolerance || std::fabs(x.dot(z)) > tolerance || std::fabs(y.dot(z)) > tolerance)
        return 0;
    return s;
}

PeriodicCurve::PeriodicCurve() = default;

PeriodicCurve::PeriodicCurve(Unregistered unregistered) : Curve(unregistered) {}

PeriodicCurve::~PeriodicCurve() = default;

ORMEL_CAD_IDENTITY(PeriodicCurve, Curve, TypeCode::PeriodicCurve, "PeriodicCurve")

bool PeriodicCurve::isPeriodic(double* period) const {
    if (period != nullptr)
        *period = getPeriod();
    return true;
}

double PeriodicCurve::projectPointInBounds(const Bounds1D& bounds, const Geom::Point3& point, double precision,
                                           Geom::Point3* projected) const {
    const double t = projectPoint(point, precision, projected);
    const double w = wrapParameter(t, bounds, getPeriod());
    if (std::fabs(t - w) > 1e-12 && projected != nullptr)
        *projected = evaluate(w);
    return w;
}

bool PeriodicCurve::isClosed(double) const {
    return true;
}

double PeriodicCurve::getPeriod() const {
    return 2 * M_PI;
}

} // namespace Ormel::CAD
