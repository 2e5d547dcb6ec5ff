#pragma once
// The viewpoint lists the visibility operations render from: on a sphere
// around the whole scene looking in, on unit spheres around given cameras
// looking out, from explicit cameras, and from the cavities of a voxelised
// scene, each camera in an empty voxel looking at the wall next to it.
//
// The check* helpers refuse script values before a visibility session
// opens, so that nothing is rendered or changed with them.

#include "Geom/Point3.h"
#include "Geom/Sphere.h"

#include <cstdint>
#include <vector>

namespace Ormel::Algo {

using Viewpoints = std::vector<Geom::Viewpoint>;

// The scripting enumeration of the cavity modes.
enum class SmartHiddenType : std::int32_t { All = 0, OnlyOuter = 1, OnlyInners = 2 };

// Around the bounding sphere of the scene's root, looking at its centre:
// sphereCount² + sphereCount + 2 viewpoints, at the distance r / sin(fovX/2)
// from the centre where the whole sphere fits the horizontal view. None for
// an empty scene.
Viewpoints sceneSphereViewpoints(std::int32_t sphereCount, double fovX);
// Per position, the viewpoints of the unit sphere around it looking out.
Viewpoints cameraSphereViewpoints(const std::vector<Geom::Point3>& positions, std::int32_t sphereCount);
// ExceptionAlgo "different count of cameraPositions and cameraDirections",
// then "different count of cameraPositions and cameraUps".
Viewpoints viewpointsFromCameras(const std::vector<Geom::Point3>& positions,
                                 const std::vector<Geom::Point3>& directions, const std::vector<Geom::Point3>& ups);
// Appends one viewpoint per wall face of every kept cavity's boundary
// voxels (minimumCavityVolume in cubic metres, inner cavities only).
void collectCavityViewpoints(Viewpoints& viewpoints, double voxelSize, double minimumCavityVolume,
                             SmartHiddenType mode);

// ExceptionAlgo unless 1 <= resolution <= 16384 and its square of hit
// entries passes the allocation check.
void checkVisibilityResolution(std::int32_t resolution, std::uint64_t bytesPerPixel);
// ExceptionAlgo unless 0 < fovX < 180 (degrees).
void checkFieldOfView(double fovX);
// ExceptionAlgo unless sphereCount >= 1 and the viewpoints of `sphereCount`
// for `cameraCount` cameras pass the allocation check.
void checkSphereCount(std::int32_t sphereCount, std::uint64_t cameraCount);
// ExceptionAlgo unless voxelSize > 0 and the scene's cavity grid can be
// indexed at that size.
void checkVoxelSize(double voxelSize);

} // namespace Ormel::Algo
