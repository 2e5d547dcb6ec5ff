#pragma once
// Projection mappers: each writes one UV per polygon corner of one channel
// of a tessellation, from the corner's position projected onto a simple
// shape. Polygons are walked in order, corners in order; a corner's UV
// depends only on its polygon and its vertex, so that the corners of one
// vertex on polygons facing different box faces get different UVs.
//
// An optional transform (not owned; null for none) brings positions (as
// points) and polygon normals (by its linear part) into the frame in which
// the box or shape is given. The axis-aligned twin of OBBUVMapping is
// BoxUVProjector (UVIslands/BoxUVProjector.h).

#include "Geom/Affine.h"
#include "Geom/OBB.h"

#include <cstdint>

namespace Ormel::Geom {
class Matrix4;
}

namespace Ormel::Polygonal {

class Tessellation;
class TextureCoordinatesAttribute;

// The attribute of the channel; a missing one is created with the name
// "uv" followed by the channel number.
TextureCoordinatesAttribute* obtainTextureCoordinates(Tessellation& tessellation, std::int32_t channel);

// The six faces of an oriented box unfolded side by side; one UV unit covers
// uv3dSize lengths of the layout.
class OBBUVMapping {
public:
    // Without a box, the principal-axes box of the (transformed) vertices.
    // ExceptionPolygonal "invalid uv 3D size: %g" for a size that is not a
    // finite number above 0.
    OBBUVMapping(Tessellation* tessellation, double uv3dSize, const Geom::OBB* obb,
                 const Geom::Matrix4* transform);

    void apply(std::int32_t channel);

private:
    Tessellation* tessellation_;
    double uv3dSize_;
    Geom::OBB obb_;
    bool hasBox_;
    const Geom::Matrix4* transform_;
};

// Each polygon onto the face of a box its normal points to, every face onto
// the same square [0.25, 0.75]^2 of the texture. The frame maps the unit cube
// centred on the origin onto the box.
class BoxUVMapping {
public:
    BoxUVMapping(Tessellation* tessellation, double size, const Geom::Affine& frame,
                 const Geom::Matrix4* transform);

    void apply(std::int32_t channel);

private:
    Tessellation* tessellation_;
    double size_;
    Geom::Affine frame_;
    const Geom::Matrix4* transform_;
};

// Sphere, cylinder and plane projections in the frame's local coordinates
// (the frame's axes carry the shape's size); results divided by size.
class AffineUVMapping {
public:
    AffineUVMapping(Tessellation* tessellation, const Geom::Affine& frame, double size,
                    const Geom::Matrix4* transform);

    // (longitude / 2 pi, (latitude + pi / 2) / pi), u 0 at the poles.
    void mapOnSphere(std::int32_t channel);
    // Side polygons (|local normal z| < 0.5): (angle / 2 pi, z); caps:
    // (x / 2 + 1/2, y / 2 + 1/2).
    void mapOnCylinder(std::int32_t channel);
    // ((x + 1) / 2, (y + 1) / 2).
    void mapOnPlane(std::int32_t channel);

private:
    enum class Shape { Sphere, Cylinder, Plane };
    void map(std::int32_t channel, Shape shape);

    Tessellation* tessellation_;
    Geom::Affine frame_;
    double size_;
    const Geom::Matrix4* transform_;
};

} // namespace Ormel::Polygonal
