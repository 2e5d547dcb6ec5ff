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
        SphereProber::Request request;
        while (prober_.slot_.take(request)) {
            ProbeResult result = SphereProber::query(request.sphere, request.filter, request.visibleOnly);
            prober_.callback_->report(request.sphere, result, &prober_);
            request.filter.reset();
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
    slot_.start();
}

void OctreeUtil::SphereProber::requestSphere(const Geom::Sphere& sphere,
                                             std::shared_ptr<Geom::LocalizableFilter> filter, bool visibleOnly) {
    slot_.put({sphere, std::move(filter), visibleOnly});
}

void OctreeUtil::SphereProber::stop() {
    if (slot_.stop())
        thread_->join();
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
