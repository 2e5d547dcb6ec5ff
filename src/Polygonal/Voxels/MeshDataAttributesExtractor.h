#pragma once
// The fixed-size description of an object made of several compact meshes,
// for classifiers: an n x n x n occupancy grid over the object's principal
// frame made cubic, the object's extents in that frame and its area.

#include "Geom/Matrix4.h"

#include <cstdint>
#include <vector>

namespace Ormel::Polygonal {

class StaticMesh;

class MeshDataAttributesExtractor {
public:
    struct DataAttributeList {
        // n³ values, 1 for a voxel met by the surface (or enclosed, when
        // filling), voxel (i, j, k) at i n² + j n + k.
        std::vector<double> voxels;
        // The three extents before the box is made cubic, when asked.
        std::vector<double> dimensions;
        // The triangles' and quadrangles' total area, when asked.
        double area = 0;
    };

    // One transform (to world) per mesh; the meshes stay the caller's.
    MeshDataAttributesExtractor(std::vector<const StaticMesh*> meshes, std::vector<Geom::Matrix4> transforms);

    // ExceptionPolygonal "Incorrect voxel resolution" for n outside 1 .. 256.
    // An object without extent (no mesh, one point) gives n³ zeros, zero
    // extents and area 0.
    DataAttributeList extract(std::int32_t resolution, bool dimensions, bool area, bool fillMesh,
                              double scaleFactor, const Geom::Matrix4& rotation) const;

private:
    std::vector<const StaticMesh*> meshes_;
    std::vector<Geom::Matrix4> transforms_;
};

} // namespace Ormel::Polygonal
