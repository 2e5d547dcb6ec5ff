#pragma once
// Closed primitive surfaces built into an editable mesh: box, sphere,
// cylinder, cone, torus and the figure-eight immersion of the Klein bottle.
// Every vertex is made once and shared by all polygons that meet there; the
// seams of the texture layout live in the corner values only. On request
// the builders write corner normals, texture coordinates of channel 0 and,
// for the box and the sphere, tangents (w: handedness of the layout, the
// bitangent being w * normal x tangent and pointing where v grows).
//
// Counts are checked before anything is created: a count that cannot make
// a closed surface, or one making more than 10^8 polygons, fails with
// ExceptionPolygonal "invalid primitive count %d".

#include "Geom/Point3.h"

#include <cstdint>

namespace Ormel::Polygonal {

class StaticMesh;
class Tessellation;

class PrimitiveMeshBuilder {
public:
    // Builds into the caller's tessellation, which stays the caller's.
    explicit PrimitiveMeshBuilder(Tessellation* tessellation)
        : tessellation(tessellation), keepTessellation(true) {}
    // Builds into a tessellation of its own, destroyed with the builder.
    PrimitiveMeshBuilder() = default;
    ~PrimitiveMeshBuilder();
    PrimitiveMeshBuilder(const PrimitiveMeshBuilder&) = delete;
    PrimitiveMeshBuilder& operator=(const PrimitiveMeshBuilder&) = delete;

    // N x N quadrangles per face; N <= 0 leaves the eight corners alone.
    static void createCube(Tessellation* tessellation, double sizeX, double sizeY, double sizeZ,
                           std::int32_t subdivisions, bool normals, bool uvs, bool tangents,
                           const Geom::Point3& centre);
    // Around the Y axis, poles on it; `sectors` and `bands` at least 2.
    // Without a tessellation kept, it builds into a tessellation of its own
    // (made when none is set) and the result is `staticMesh`, that
    // tessellation's compact form, which the caller takes over.
    void createSphere(std::int32_t sectors, std::int32_t bands, double radius, bool normals, bool uvs,
                      bool tangents, const Geom::Point3& centre);
    // Capped, along the Y axis; `sides` at least 2.
    static void createCylinder(Tessellation* tessellation, std::int32_t sides, double radius, double height,
                               bool normals, bool uvs, bool centred, const Geom::Point3& centre);
    // Capped, along the Y axis, apex up; `sides` at least 2.
    static void createCone(Tessellation* tessellation, std::int32_t sides, double bottomRadius, double height,
                           bool normals, bool uvs, bool centred, const Geom::Point3& centre);
    // Around the Z axis through the origin; a count of 0 builds nothing,
    // other counts at least 2.
    static void createTorus(Tessellation* tessellation, std::int32_t rings, std::int32_t tubes,
                            double majorRadius, double minorRadius, bool normals, bool uvs);
    static void createImmersion(Tessellation* tessellation, double radius, std::int32_t countU,
                                std::int32_t countV, bool normals, bool uvs);

    StaticMesh* staticMesh = nullptr;
    Tessellation* tessellation = nullptr;
    bool keepTessellation = false;
};

} // namespace Ormel::Polygonal
