#pragma once
// Placement interface of everything that carries a matrix (local frame to
// outer frame), and the stored form used by transformed localizables.

#include "Geom/Matrix4.h"

namespace Ormel::Geom {

class ITransformable {
public:
    ITransformable() = default;
    ITransformable(const ITransformable&) = default;
    ITransformable& operator=(const ITransformable&) = default;
    virtual ~ITransformable() = default;

    virtual Matrix4 getMatrix() const = 0;
    // ExceptionGeom "matrix is not invertible" for a singular placement: a
    // frame conversion through NaN elements would silently answer nothing.
    virtual Matrix4 getInverseMatrix() const;
    // Exact element comparison: a product that is only nearly the identity
    // still counts as a transform.
    virtual bool isIdentity() const { return getMatrix().isIdentity(); }
    virtual bool isSettable() const { return false; }
    // ExceptionGeom "this transformable is not settable" unless overridden.
    virtual void setMatrix(const Matrix4& matrix);
    virtual void translate(const Point3& vector);
    // The new placement applies `matrix` after the current one.
    virtual void transform(const Matrix4& matrix);
};

class Transformable : public ITransformable {
public:
    explicit Transformable(const Matrix4& matrix = Matrix4())
        : matrix_(matrix), identity_(matrix.isIdentity()) {}

    Matrix4 getMatrix() const override { return matrix_; }
    bool isIdentity() const override { return identity_; }
    bool isSettable() const override { return true; }
    void setMatrix(const Matrix4& matrix) override;

protected:
    // Called after every stored change.
    virtual void matrixChanged() {}

private:
    Matrix4 matrix_;
    bool identity_;
};

// The inverse of a matrix; ExceptionGeom "matrix is not invertible" when its
// linear part is singular.
Matrix4 checkedInverse(const Matrix4& matrix);

} // namespace Ormel::Geom
