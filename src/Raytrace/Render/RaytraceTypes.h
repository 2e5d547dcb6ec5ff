#pragma once
// What the ray tracer is given and gives back: its camera, the result of one
// traced ray, and the per-pixel hits a hidden-part pass collects.

#include "Geom/Point3.h"

#include <cstdint>
#include <vector>

namespace Ormel::Scene {
class Occurrence;
}

namespace Ormel::Raytrace {

struct RaytraceCamera {
    Geom::Point3 position{0, 0, 0};
    Geom::Point3 direction{0, 0, -1};
    Geom::Point3 up{0, 1, 0};
    // Horizontal, in radians.
    double fov = 60 * 3.14159265358979323846 / 180;
};

struct RaytraceResult {
    // (0, 0, 0, 1) when nothing is hit; alpha is always 1.
    double color[4] = {0, 0, 0, 1};
    bool hit = false;
    // -1 when nothing is hit.
    double distance = -1;
    Scene::Occurrence* occurrence = nullptr;
    // The hit polygon in its static mesh; -1 when the hit is not of that kind.
    std::int32_t triangleIndex = -1;
    std::int32_t quadrangleIndex = -1;
    // True when nothing is hit or the element has no geometric normal.
    bool frontFacing = true;
};

// The first hit of one pixel's ray.
struct PixelHit {
    Scene::Occurrence* occurrence = nullptr;
    std::int32_t triangleIndex = -1;
    std::int32_t quadrangleIndex = -1;
    bool frontFacing = true;
};

// One entry per pixel: pixel (column c, row r) at r + c x stride.
struct PixelHitBuffer {
    std::vector<PixelHit> entries;
    std::int32_t stride = 0;
};

} // namespace Ormel::Raytrace
