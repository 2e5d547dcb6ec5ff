#pragma once
// A ray probe answered in the background: requests replace each other until
// the worker thread takes the newest, queries the scene octree with it and
// hands the result to the callback.

#include "Geom/Ray.h"
#include "Scene/Octree/OctreeUtil.h"
#include "Scene/Probers/ProbeRequestSlot.h"
#include "Scene/Probers/ProbeResult.h"

#include <cstdint>
#include <memory>

namespace Ormel::Geom {
class LocalizableFilter;
}

namespace Ormel::Scene {

class RayProbeThread;

class OctreeUtil::RayProber {
public:
    class Callback {
    public:
        virtual ~Callback() = default;
        // On the worker thread, with no lock held.
        virtual void report(const Geom::Ray& ray, const ProbeResult& result, RayProber* prober,
                            std::uint64_t value) = 0;
    };

    // Owns the callback; the worker starts at once and waits for start().
    explicit RayProber(Callback* callback);
    RayProber(const RayProber&) = delete;
    RayProber& operator=(const RayProber&) = delete;
    // Stops the worker first.
    ~RayProber();

    void start();
    // Never blocks on a query: a request still waiting is overwritten.
    void requestRay(const Geom::Ray& ray, std::uint64_t value, std::shared_ptr<Geom::LocalizableFilter> filter,
                    bool visibleOnly);
    // Sets the stop flag, wakes the worker and waits for it. Later requests
    // are stored and never served.
    void stop();

    // One query against the manager's current octree.
    static ProbeResult query(const Geom::Ray& ray, const std::shared_ptr<Geom::LocalizableFilter>& filter,
                             bool visibleOnly);

private:
    friend class RayProbeThread;
    struct Request {
        Geom::Ray ray;
        std::uint64_t value = 0;
        std::shared_ptr<Geom::LocalizableFilter> filter;
        bool visibleOnly = true;
    };

    std::unique_ptr<Callback> callback_;
    std::unique_ptr<RayProbeThread> thread_;
    ProbeRequestSlot<Request> slot_;
};

using RayProber = OctreeUtil::RayProber;

} // namespace Ormel::Scene
