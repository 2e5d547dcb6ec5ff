#include "Scene/Probers/SphereProber.h"

#include "Core/Threads/Thread.h"
#include "Scene/Probers/OctreeUtilFilter.h"
#include "Scene/Probers/ProbeOctreeAccess.h"
#include "Scene/Tree/Occurrence.h"

namespace Ormel::Scene {

class SphereProbeThread : public Core::Thread {
public:
    explicit SphereProbeThread(SphereProber& prober) : prober_(prober) {}
    ~SphereProbeThread() override { join(); }

    int run() override {
        Geom::Sphere sphere;
        std::shared_ptr<Geom::LocalizableFilter> filter;
        bool visibleOnly = true;
        while (prober_.takeRequest(sphere, filter, visibleOnly)) {
            ProbeResult result = SphereProber::query(sphere, filter, visibleOnly);
            prober_.callback_->report(sphere, result, &prober_);
            filter.reset();
        }
        return 0;
    }

private:
    SphereProber& prober_;
};

OctreeUtil::SphereProber::SphereProber(Callback* callback) : callback_(callback) {
    thread_ = std::make_unique<SphereProbeThread>(*this);
    thread_->start();
}

OctreeUtil::SphereProber::~SphereProber() { stop(); }

void OctreeUtil::SphereProber::start() {
    Core::ThreadLock lock(lock_);
    if (started_)
        return;
    started_ = true;
    startSignal_.release();
}

void OctreeUtil::SphereProber::requestSphere(const Geom::Sphere& sphere,
                                             std::shared_ptr<Geom::LocalizableFilter> filter, bool visibleOnly) {
    Core::ThreadLock lock(lock_);
    sphere_ = sphere;
    filter_ = std::move(filter);
    visibleOnly_ = visibleOnly;
    if (!pending_) {
        pending_ = true;
        wake_.release();
    }
}

void OctreeUtil::SphereProber::stop() {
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

bool OctreeUtil::SphereProber::takeRequest(Geom::Sphere& sphere, std::shared_ptr<Geom::LocalizableFilter>& filter,
                                           bool& visibleOnly) {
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
                sphere = sphere_;
                filter = filter_;
                visibleOnly = visibleOnly_;
                return true;
            }
        }
        (waitForStart ? startSignal_ : wake_).acquire();
    }
}

ProbeResult OctreeUtil::SphereProber::query(const Geom::Sphere& sphere,
                                            const std::shared_ptr<Geom::LocalizableFilter>& filter, bool visibleOnly) {
    ProbeResult result;
    ProbeOctreeAccess access;
    OctreeUtilFilter octreeFilter(true, false, visibleOnly, filter);
    Geom::LocalizableHits hits;
    std::vector<double> distances;
    std::vector<Geom::Point3> points;
    access.octree()->collectInSphere(sphere, hits, &octreeFilter, &distances, &points, nullptr, 1);
    if (hits.empty() || hits.front().localizable == nullptr)
        return result;
    result.occurrence = OctreeUtil::deepestOccurrence(hits.front().path);
    result.occurrenceId = result.occurrence != nullptr ? result.occurrence->getId() : 0;
    result.path = std::move(hits.front().path);
    result.hit = hits.front().localizable;
    if (!points.empty())
        result.point = points.front();
    if (points.size() > 1)
        result.secondPoint = points[1];
    return result;
}

} // namespace Ormel::Scene
