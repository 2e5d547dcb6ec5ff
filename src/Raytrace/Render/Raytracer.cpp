#include "Raytrace/Render/Raytracer.h"

#include "CAD/Module/TypeCodes.h"
#include "Core/Exception.h"
#include "Geom/LocalizableFilters.h"
#include "Polygonal/Module/TypeCodes.h"
#include "Polygonal/StaticMesh/StaticMeshSpatial.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Octree/OctreeUtil.h"
#include "Scene/Tree/Occurrence.h"

namespace Ormel::Raytrace {
namespace {

// Reports polygons: elements without an entity of their own (static-mesh
// triangles and quadrangles), mesh polygons and CAD faces. Geometry whose
// nearest explicit visibility is hidden is not met: what the scene does not
// show, no ray sees.
class RaytracerFilter : public Geom::LocalizableFilter {
public:
    bool accept(Geom::Localizable* localizable) override {
        Core::Entity* entity = localizable->asEntity();
        return entity == nullptr || entity->isKindOf(Polygonal::TypeCode::Polygon) ||
               entity->isKindOf(CAD::TypeCode::Face);
    }
    bool enter(Geom::Localizable* localizable) override {
        Scene::Occurrence* occurrence = Scene::OctreeUtil::deepestOccurrence({localizable});
        if (occurrence == nullptr)
            return visible_.empty() || visible_.back();
        const Core::InheritableBool visibility = occurrence->getVisible();
        const bool above = visible_.empty() || visible_.back();
        visible_.push_back(visibility.code == Core::InheritableBool::Inherited
                               ? above
                               : visibility.code == Core::InheritableBool::True);
        return true;
    }
    void leave(Geom::Localizable* localizable) override {
        if (Scene::OctreeUtil::deepestOccurrence({localizable}) != nullptr && !visible_.empty())
            visible_.pop_back();
    }

private:
    std::vector<bool> visible_;
};

// The polygon's normal from its corners, taken through the occurrence's
// global matrix as a direction.
bool raytraceFrontFacing(const Polygonal::StaticMesh::LocalizableStaticPolygon& polygon,
                         const Scene::Occurrence* occurrence, const Geom::Ray& ray) {
    const Geom::Point3 a = polygon.getCornerPosition(0);
    const Geom::Point3 b = polygon.getCornerPosition(1);
    const Geom::Point3 c = polygon.getCornerPosition(polygon.cornerCount() - 1);
    Geom::Point3 normal = (b - a).cross(c - a);
    if (occurrence != nullptr)
        normal = occurrence->getGlobalMatrix().transformVector(normal);
    return normal.dot(ray.direction) < 0;
}

} // namespace

Raytracer::Raytracer() {
    if (Scene::OrmelScene* scene = Scene::OrmelScene::existingInstance())
        if (Scene::Occurrence* root = scene->getRoot())
            roots_.push_back(root);
}

Raytracer::~Raytracer() = default;

RaytraceResult Raytracer::trace(const Geom::Ray& ray, std::int32_t) const {
    RaytraceResult result;
    RaytracerFilter filter;
    double best = 1e12;
    Geom::LocalizableHit found;
    for (Scene::Occurrence* root : roots_) {
        try {
            Geom::Point3 params;
            Geom::LocalizableHit hit = root->getLocalizable()->findNearestRayHit(ray, best, &filter, 1e-12, &params);
            if (hit.localizable != nullptr)
                found = std::move(hit);
        } catch (const Exception& error) {
            error.log();
            break;
        }
    }
    if (found.localizable == nullptr)
        return result;
    result.hit = true;
    result.distance = best;
    result.occurrence = Scene::OctreeUtil::deepestOccurrence(found.path);
    if (auto* triangle = dynamic_cast<Polygonal::StaticMesh::LocalizableStaticTriangle*>(found.localizable)) {
        result.triangleIndex = triangle->getTriangleIndex();
        result.frontFacing = raytraceFrontFacing(*triangle, result.occurrence, ray);
    } else if (auto* quadrangle =
                   dynamic_cast<Polygonal::StaticMesh::LocalizableStaticQuadrangle*>(found.localizable)) {
        result.quadrangleIndex = quadrangle->getQuadrangleIndex();
        result.frontFacing = raytraceFrontFacing(*quadrangle, result.occurrence, ray);
    }
    if (shading_)
        throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
    result.color[0] = result.color[1] = result.color[2] = 1;
    return result;
}

} // namespace Ormel::Raytrace
