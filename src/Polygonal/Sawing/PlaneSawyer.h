#pragma once
// Sawing along a plane: the inside is the side opposite to the normal.

#include "Geom/Point3.h"
#include "Polygonal/Sawing/Sawyer.h"

namespace Ormel::Polygonal {

class PlaneSawyer : public Sawyer {
public:
    PlaneSawyer(std::int32_t mode, const Geom::Point3& origin, const Geom::Point3& normal)
        : Sawyer(mode), origin_(origin), normal_(normal) {}

    // Splits every edge that crosses the plane and marks the inside
    // elements; vertices exactly on the plane belong to neither side.
    void cut() override;
    std::int32_t classify(Mesh& mesh, const Geom::Matrix4& transform) override;

private:
    // The plane in the mesh's coordinates, its normal of unit length.
    void planeInMesh(const Geom::Matrix4& transform, Geom::Point3& origin, Geom::Point3& normal) const;

    Geom::Point3 origin_;
    Geom::Point3 normal_;
};

} // namespace Ormel::Polygonal
