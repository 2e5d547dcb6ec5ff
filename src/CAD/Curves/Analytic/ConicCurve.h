#pragma once
// The placement shared by every conic curve: a matrix from the conic's local
// frame (where it lies in the XY plane) to model space, and its inverse. The
// local curve point is carried as a point, its derivatives by the linear
// part. Also the periodic-curve base of the circle and the ellipse.

#include "CAD/Curves/Curve.h"
#include "Geom/Matrix4.h"
#include "Geom/Transformable.h"

#include <initializer_list>

namespace Ormel::CAD {

class ConicCurve : public Geom::ITransformable {
public:
    explicit ConicCurve(const Geom::Matrix4& placement = Geom::Matrix4());

    Geom::Matrix4 getMatrix() const override { return placement_; }
    Geom::Matrix4 getInverseMatrix() const override { return inverse_; }
    bool isIdentity() const override { return placement_.isIdentity(); }
    bool isSettable() const override { return true; }
    void setMatrix(const Geom::Matrix4& matrix) override;

    // Placement then inverse, 16 doubles each, row by row; read takes the
    // inverse from the stream as it is.
    void writePlacement(Core::Serializer& serializer) const;
    void readPlacement(Core::Serializer& serializer);
    // The record of every conic: the placement block, then its values (the
    // radius, the two radii or the focal length) as doubles.
    void writeConic(Core::Serializer& serializer, std::initializer_list<double> values) const;
    void readConic(Core::Serializer& serializer, std::initializer_list<double*> values);
    // The frame with the same origin and X axis and the other two negated:
    // the curve of the same local form runs the other way.
    Geom::Matrix4 reversedPlacement() const;

protected:
    // Told after every change of the placement.
    virtual void onMatrixChanged() {}
    // The query point in the local frame.
    Geom::Point3 toLocal(const Geom::Point3& point) const;
    Geom::Point3 toModel(const Geom::Point3& local) const;
    // A local point with its local derivatives carried to model space.
    Geom::Point3 place(const Geom::Point3& local, const Geom::Point3& localD1, const Geom::Point3& localD2,
                       Geom::Point3* d1, Geom::Point3* d2) const;
    // The scale of the placement when it is a similarity (orthogonal axes of
    // one length), else 0.
    double similarityScale() const;

    Geom::Matrix4 placement_;
    Geom::Matrix4 inverse_;
};

// A closed curve of period 2π whose bounded projection wraps the parameter
// into the bounds.
class PeriodicCurve : public Curve {
public:
    PeriodicCurve();
    explicit PeriodicCurve(Unregistered unregistered);
    ~PeriodicCurve() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    bool isPeriodic(double* period) const override;
    double projectPointInBounds(const Bounds1D& bounds, const Geom::Point3& point, double precision,
                                Geom::Point3* projected) const override;
    bool isClosed(double tolerance) const override;
    virtual double getPeriod() const;
};

// A curve class of `Base` with a conic placement: transforming the curve
// moves the placement.
template <class Base> class PlacedConic : public Base, public ConicCurve {
public:
    using Base::Base;
    explicit PlacedConic(const Geom::Matrix4& placement) : ConicCurve(placement) {}

    void applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet&) override {
        transform(matrix);
        this->invalidate();
    }

protected:
    void onMatrixChanged() override { this->markModified(); }
};

} // namespace Ormel::CAD
