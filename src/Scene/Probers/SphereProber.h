#pragma once
// A sphere probe answered in the background: requests replace each other until
// the worker thread takes the newest, queries the scene octree with it and
// hands the result to the callback.

#include "Geom/Sphere.h"
#include "Scene/Octree/OctreeUtil.h"
#include "Scene/Probers/ProbeRequestSlot.h"
#include "Scene/Probers/ProbeResult.h"

#include <cstdint>
#include <memory>

namespace Ormel::Geom {
class LocalizableFilter;
}

namespace Ormel::Scene {

class SphereProbeThread;

class OctreeUtil::SphereProber {
public:
    class Callback {
    public:
        virtual ~Callback() = default;
        // On the worker thread, with no lock held.
        virtual void report(const Geom::Sphere& sphere, const ProbeResult& result, SphereProber* prober) = 0;
    };

    // Owns the callback; the worker starts at once and waits for start().
    explicit SphereProber(Callback* callback);
    SphereProber(const SphereProber&) = delete;
    SphereProber& operator=(const SphereProber&) = delete;
    // Stops the worker first.
    ~SphereProber();

    void start();
    // Never blocks on a query: a request still waiting is overwritten.
    void requestSphere(const Geom::Sphere& sphere, std::shared_ptr<Geom::LocalizableFilter> filter, bool visibleOnly);
    // Sets the stop flag, wakes the worker and waits for it. Later requests
    // are stored and never served.
    void stop();

    // One query against the manager's current octree.
    static ProbeResult query(const Geom::Sphere& sphere, const std::shared_ptr<Geom::LocalizableFilter>& filter,
                             bool visibleOnly);

private:
    friend class SphereProbeThread;
    struct Request {
        Geom::Sphere sphere;
        std::shared_ptr<Geom::LocalizableFilter> filter;
        bool visibleOnly = true;
    };

    std::unique_ptr<Callback> callback_;
    std::unique_ptr<SphereProbeThread> thread_;
    ProbeRequestSlot<Request> slot_;
};

using SphereProber = OctreeUtil::SphereProber;

} // namespace Ormel::Scene
