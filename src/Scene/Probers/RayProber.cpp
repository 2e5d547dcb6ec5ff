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
        Geom::Ray ray;
        std::uint64_t value = 0;
        std::shared_ptr<Geom::LocalizableFilter> filter;
        bool visibleOnly = true;
        while (prober_.takeRequest(ray, value, filter, visibleOnly)) {
            ProbeResult result = RayProber::query(ray, filter, visibleOnly);
            prober_.callback_->report(ray, result, &prober_, value);
            filter.reset();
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
    Core::ThreadLock lock(lock_);
    if (started_)
        return;
    started_ = true;
    startSignal_.release();
}

void OctreeUtil::RayProber::requestRay(const Geom::Ray& ray, std::uint64_t value,
                                       std::shared_ptr<Geom::LocalizableFilter> filter, bool visibleOnly) {
    Core::ThreadLock lock(lock_);
    ray_ = ray;
    value_ = value;
    filter_ = std::move(filter);
    visibleOnly_ = visibleOnly;
    // One wake per waiting request: a burst of requests costs one query.
    if (!pending_) {
        pending_ = true;
        wake_.release();
    }
}

void OctreeUtil::RayProber::stop() {
    {
        Core::ThreadLock lock(lock_);
        if (stopping_)
            return;
        stopping_ = true;
    }
    startSignal_.release();
    wake_.release();
    thread_->join();
}

bool OctreeUtil::RayProber::takeRequest(Geom::Ray& ray, std::uint64_t& value,
                                        std::shared_ptr<Geom::LocalizableFilter>& filter, bool& visibleOnly) {
    bool waitForStart = true;
    for (;;) {
        {
            Core::ThreadLock lock(lock_);
            if (stopping_)
                return false;
            if (started_)
                waitForStart = false;
            if (!waitForStart && pending_) {
                pending_ = false;
                ray = ray_;
                value = value_;
                filter = filter_;
                visibleOnly = visibleOnly_;
                return true;
            }
        }
        (waitForStart ? startSignal_ : wake_).acquire();
    }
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
