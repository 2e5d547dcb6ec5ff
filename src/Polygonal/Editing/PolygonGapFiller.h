#pragma once
// The gap filler over a loop of tessellation vertices (the border of a hole,
// or the corners of a polygon to split): the triangles are made in the
// tessellation and, when attributes are managed, join the patches around
// the hole and take corner values from the polygons outside it.

#include "Polygonal/Editing/GapFiller.h"

#include <vector>

namespace Ormel::Mtl {
class Material;
}

namespace Ormel::Polygonal {

class Polygon;
class Tessellation;
class TessellationPolyFlagAttribute;
class Triangle;
class Vertex;

class PolygonGapFillerNormal : public IGapFillerNormal {
public:
    // Without normals, each vertex's own (Vertex::computeNormal) is taken.
    PolygonGapFillerNormal(Tessellation* tessellation, std::vector<Vertex*> vertices,
                           std::vector<Geom::Point3> normals, bool relaxed = false);

    std::int32_t size() const override { return static_cast<std::int32_t>(vertices_.size()); }
    Geom::Point3 getPosition(std::int32_t i) const override;
    Geom::Point3 getNormal(std::int32_t i) const override { return normals_[static_cast<std::size_t>(i)]; }

    void computeNormals();
    // When true, the patches of the hole's border are collected (again).
    void setManageAttributes(bool manage);
    // The patch the new triangles join: the one patch around the hole, else
    // a new "Hole" patch with the material that borders the hole longest.
    void collectHolePatches();
    // Triangulates and, on success, makes the triangles (appended to
    // `created`); with a material they join a new "Hole" patch of it. On
    // failure nothing is made.
    bool fillHole(std::vector<Polygon*>& created, Mtl::Material* material = nullptr);
    // The triangle on the loop vertices a, b, c; it joins `patch` when one
    // is given; with managed attributes it joins the hole patches otherwise,
    // and takes the corner values of the polygons outside the loop.
    Triangle* createTriangle(std::int32_t a, std::int32_t b, std::int32_t c, TessellationPolyFlagAttribute* patch);

    const std::vector<TessellationPolyFlagAttribute*>& getHolePatches() const { return holePatches_; }

private:
    void copyCornerValues(Triangle* triangle, std::int32_t a, std::int32_t b, std::int32_t c);

    Tessellation* tessellation_;
    std::vector<Vertex*> vertices_;
    std::vector<Geom::Point3> normals_;
    bool manageAttributes_ = false;
    std::vector<TessellationPolyFlagAttribute*> holePatches_;
};

} // namespace Ormel::Polygonal
