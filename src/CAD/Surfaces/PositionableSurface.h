#pragma once
// The placement of the elementary surfaces: a matrix from the local frame to
// the world and its inverse. Returned points go through the matrix,
// derivatives through its linear part, received points through the inverse;
// nothing is mapped while the placement is exactly the identity.

#include "Geom/Matrix4.h"
#include "Geom/Transformable.h"

namespace Ormel::Core {
class Serializer;
}

namespace Ormel::CAD {

class PositionableSurface : public Geom::ITransformable {
public:
    explicit PositionableSurface(const Geom::Matrix4& matrix = Geom::Matrix4());
    ~PositionableSurface() override;

    Geom::Matrix4 getMatrix() const override { return matrix_; }
    Geom::Matrix4 getInverseMatrix() const override { return inverseMatrix_; }
    // Bitwise comparison with the identity (-0.0 differs from 0.0).
    bool isIdentity() const override { return identity_; }
    bool isSettable() const override { return true; }
    // Stores the matrix and its inverse, then placementChanged.
    void setMatrix(const Geom::Matrix4& matrix) override;
    void translate(const Geom::Point3& vector) override;
    void transform(const Geom::Matrix4& matrix) override;

    Geom::Point3 placePoint(const Geom::Point3& local) const;
    Geom::Point3 placeVector(const Geom::Point3& local) const;
    Geom::Point3 unplacePoint(const Geom::Point3& world) const;

protected:
    // Each kind marks itself modified and drops its caches.
    virtual void placementChanged() = 0;
    void writePlacement(Core::Serializer& serializer) const;
    // Both matrices as stored: the inverse is not recomputed.
    void readPlacement(Core::Serializer& serializer);

private:
    void refreshIdentity();

    Geom::Matrix4 matrix_;
    Geom::Matrix4 inverseMatrix_;
    bool identity_ = true;
};

} // namespace Ormel::CAD
