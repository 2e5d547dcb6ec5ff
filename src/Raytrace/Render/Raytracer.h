#pragma once
// Casts rays into the scene on the CPU: the nearest polygon (static-mesh
// triangle or quadrangle, mesh polygon, CAD face) over every root, through
// the roots' spatial indexes. Only the unshaded trace of the hidden-part
// pass exists so far: with shading on, a hit answers "Not yet implemented".
//
// The roots are captured at construction (the scene's root); the scene must
// not change while rays are traced. Tracing only reads: rows of an image may
// trace on several threads at once.

#include "Geom/Ray.h"
#include "Raytrace/Render/RaytraceTypes.h"

#include <vector>

namespace Ormel::Raytrace {

class Raytracer {
public:
    Raytracer();
    Raytracer(const Raytracer&) = delete;
    Raytracer& operator=(const Raytracer&) = delete;
    virtual ~Raytracer();

    RaytraceResult trace(const Geom::Ray& ray) const { return trace(ray, depth_); }
    RaytraceResult trace(const Geom::Ray& ray, std::int32_t depth) const;

    void setShading(bool shading) { shading_ = shading; }
    bool isShading() const { return shading_; }
    const std::vector<Scene::Occurrence*>& getRoots() const { return roots_; }

private:
    std::vector<Scene::Occurrence*> roots_;
    std::int32_t depth_ = 0;
    bool shading_ = true;
};

} // namespace Ormel::Raytrace
