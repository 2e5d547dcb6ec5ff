#include "CAD/Surfaces/PositionableSurface.h"

#include "Core/Persistence/Serializer.h"

#include <cstring>

namespace Ormel::CAD {

PositionableSurface::PositionableSurface(const Geom::Matrix4& matrix)
    : matrix_(matrix), inverseMatrix_(matrix.inverse()) {
    refreshIdentity();
}

PositionableSurface::~PositionableSurface() = default;

void PositionableSurface::refreshIdentity() {
    identity_ = std::memcmp(matrix_.m, Geom::Matrix4::identity().m, sizeof(matrix_.m)) == 0;
}

void PositionableSurface::setMatrix(const Geom::Matrix4& matrix) {
    matrix_ = matrix;
    inverseMatrix_ = matrix.inverse();
    refreshIdentity();
    placementChanged();
}

void PositionableSurface::translate(const Geom::Point3& vector) {
    transform(Geom::Matrix4::translation(vector));
}

void PositionableSurface::transform(const Geom::Matrix4& matrix) {
    setMatrix(matrix * getMatrix());
}

Geom::Point3 PositionableSurface::placePoint(const Geom::Point3& local) const {
    return identity_ ? local : matrix_.transformPoint(local);
}

Geom::Point3 PositionableSurface::placeVector(const Geom::Point3& local) const {
    return identity_ ? local : matrix_.transformVector(local);
}

Geom::Point3 PositionableSurface::unplacePoint(const Geom::Point3& world) const {
    return identity_ ? world : inverseMatrix_.transformPoint(world);
}

void PositionableSurface::writePlacement(Core::Serializer& serializer) const {
    for (double value : matrix_.m)
        serializer.writeDouble(value);
    for (double value : inverseMatrix_.m)
        serializer.writeDouble(value);
}

void PositionableSurface::readPlacement(Core::Serializer& serializer) {
    for (double& value : matrix_.m)
        serializer.readDouble(value);
    for (double& value : inverseMatrix_.m)
        serializer.readDouble(value);
    refreshIdentity();
}

} // namespace Ormel::CAD
