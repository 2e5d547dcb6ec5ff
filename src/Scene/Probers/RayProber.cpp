#include "Scene/Probers/RayProber.h"

#include "Core/Threads/Thread.h"
#include "Polygonal/StaticMesh/StaticMeshSpatial.h"
#include "Scene/Probers/OctreeUtilFilter.h"
#include "Scene/Probers/ProbeOctreeAccess.h"
#include "Scene/Tree/Occurrence.h"

namespace Ormel::Scene {

class RayProbeThread : public Core::Thread {
public:
    explicit RayProbeThread(RayProber& prober) : prober_(prober) {}
    ~RayProbeThread() override { join(); }

    int run() override {
        RayProber::Request request;
        while (prober_.slot_.take(request)) {
            ProbeResult result = RayProber::query(request.ray, request.filter, request.visibleOnly);
            prober_.callback_->report(request.ray, result, &prober_, request.value);
            request.filter.reset();
        }
        return 0;
    }

private:
    RayProber& prober_;
};

namespace {

std::int32_t rayHitPrimitiveIndex(Geom::Localizable* hit) {
    if (auto* triangle = dynamic_cast<Polygonal::StaticMesh::LocalizableStaticTriangle*>(hit))
        return triangle->getTriangleIndex();
    if (auto* quadrangle = dynamic_cast<Polygonal::StaticMesh::LocalizableStaticQuadrangle*>(hit))
        return quadrangle->getQuadrangleIndex();
    return 0;
}

} // namespace

OctreeUtil::RayProber::RayProber(Callback* callback) : callback_(callback) {
    thread_ = std::make_unique<RayProbeThread>(*this);
    thread_->start();
}

OctreeUtil::RayProber::~RayProber() { stop(); }

void OctreeUtil::RayProber::start() {
    slot_.start();
}

void OctreeUtil::RayProber::requestRay(const Geom::Ray& ray, std::uint64_t value,
                                       std::shared_ptr<Geom::LocalizableFilter> filter, bool visibleOnly) {
    slot_.put({ray, value, std::move(filter), visibleOnly});
}

void OctreeUtil::RayProber::stop() {
    if (slot_.stop())
        thread_->join();
}

ProbeResult OctreeUtil::RayProber::query(const Geom::Ray& ray, const std::shared_ptr<Geom::LocalizableFilter>& filter,
                                         bool visibleOnly) {
    ProbeResult result;
    ProbeOctreeAccess access;
    OctreeUtilFilter octreeFilter(false, true, visibleOnly, filter);
    double best = 1e12;
    Geom::Point3 params{0, 0, 0};
    Geom::LocalizableHit hit = access.octree()->findNearestRayHit(ray, best, &octreeFilter, 1e-12, &params);
    if (hit.localizable == nullptr)
        return result;
    result.occurrence = OctreeUtil::deepestOccurrence(hit.path);
    result.occurrenceId = result.occurrence != nullptr ? result.occurrence->getId() : 0;
    result.path = std::move(hit.path);
    result.hit = hit.localizable;
    result.point = ray.pointAt(best);
    result.u = params.x;
    result.v = params.y;
    result.index = rayHitPrimitiveIndex(hit.localizable);
    return result;
}

} // namespace Ormel::Scene
