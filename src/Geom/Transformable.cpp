#include "Geom/Transformable.h"

#include "Geom/ExceptionGeom.h"

#include <cmath>

namespace Ormel::Geom {

Matrix4 checkedInverse(const Matrix4& matrix) {
    Matrix4 inverse;
    matrix.inverse(inverse);
    for (const double element : inverse.m)
        if (!std::isfinite(element))
            throw ExceptionGeom("matrix is not invertible", "", "", 0);
    return inverse;
}

Matrix4 ITransformable::getInverseMatrix() const {
    return checkedInverse(getMatrix());
}

void ITransformable::setMatrix(const Matrix4&) {
    throw ExceptionGeom("this transformable is not settable", "", "", 0);
}

void ITransformable::translate(const Point3& vector) {
    transform(Matrix4::translation(vector));
}

void ITransformable::transform(const Matrix4& matrix) {
    setMatrix(matrix * getMatrix());
}

void Transformable::setMatrix(const Matrix4& matrix) {
    matrix_ = matrix;
    identity_ = matrix.isIdentity();
    matrixChanged();
}

} // namespace Ormel::Geom
