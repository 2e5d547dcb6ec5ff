#pragma once
// Texture coordinates projected from the six faces of an axis-aligned box:
// each polygon goes whole onto the face its normal points to, and one UV
// unit covers uv3dSize model units whatever the box.

#include "Geom/AABB.h"

#include <cstdint>

namespace Ormel::Geom {
class Matrix4;
}

namespace Ormel::Polygonal {

class Tessellation;

class BoxUVProjector {
public:
    // Without a box, the tessellation's own; axes thinner than 1e-12 are
    // widened by 1e-12 on both sides. The matrix (optional, not owned) is the
    // frame in which box, normals and positions are compared.
    // ExceptionPolygonal "invalid uv 3D size: %g" for a size that is not a
    // finite number above 0.
    BoxUVProjector(Tessellation* tessellation, double uv3dSize, const Geom::AABB* box, const Geom::Matrix4* matrix);

    // Writes every polygon corner's coordinates into the channel, creating
    // the channel's attribute ("uv<channel>") when there is none.
    void apply(std::int32_t channel);

    // The face a polygon of that normal goes to: its dominant axis (ties to
    // the later axis), 0/1 for -x/+x, 2/3 for -y/+y, 4/5 for -z/+z, a zero
    // component counting as positive. The normal is compared as it is, not
    // scaled by the box: a long box must not pull faces onto its long sides.
    static int faceOfNormal(const Geom::Point3& normal);

private:
    Tessellation* tessellation_;
    double uv3dSize_;
    Geom::AABB box_;
    const Geom::Matrix4* matrix_;
};

} // namespace Ormel::Polygonal
