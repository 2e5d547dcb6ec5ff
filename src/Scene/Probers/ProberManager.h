#pragma once
// The registry of the scene's probers: hands out their ids (counted from 1,
// apart for ray and sphere probers), finds a prober by id and the id of a
// prober, and carries their reports to the hooks the scene events bind.
// Probers run until the scene module shuts down (shutdown()).

#include "Core/Entities/IndexProvider.h"
#include "Core/Memory/Singleton.h"
#include "Core/Threads/Mutex.h"
#include "Scene/Probers/RayProber.h"
#include "Scene/Probers/SphereProber.h"

#include <cstdint>
#include <functional>
#include <map>

namespace Ormel::Scene {

class ProberManager : public Core::Singleton<ProberManager> {
public:
    using ReportHook = std::function<void(std::uint32_t proberId, const ProberInfo& info)>;

    class RayProberCallback : public RayProber::Callback {
    public:
        void report(const Geom::Ray& ray, const ProbeResult& result, RayProber* prober, std::uint64_t value) override;
    };
    class SphereProberCallback : public SphereProber::Callback {
    public:
        void report(const Geom::Sphere& sphere, const ProbeResult& result, SphereProber* prober) override;
    };

    ProberManager() = default;
    ~ProberManager() override;

    // Builds the scene octree when needed, starts a new prober and returns
    // its id.
    std::uint32_t createRayProber();
    std::uint32_t createSphereProber();
    // Null for an id never handed out.
    RayProber* getRayProber(std::uint32_t id) const;
    SphereProber* getSphereProber(std::uint32_t id) const;
    // Exception "you first need to create a ray prober" (resp. sphere) for an
    // unknown id. The ray looks down the matrix's negative Z axis.
    void updateRayProber(std::uint32_t id, const Geom::Matrix4& matrix);
    void updateSphereProber(std::uint32_t id, const Geom::Point3& center, double radius);
    // 0 when the prober is not registered.
    std::uint32_t getRayProberId(RayProber* prober) const;
    std::uint32_t getSphereProberId(SphereProber* prober) const;

    std::uint32_t registerRayProber(RayProber* prober);
    std::uint32_t registerSphereProber(SphereProber* prober);

    // Where the reports go (onRayProbe, onSphereProbe); called on the
    // probers' threads. An empty hook drops the reports.
    void setRayReportHook(ReportHook hook);
    void setSphereReportHook(ReportHook hook);
    void reportRay(std::uint32_t id, const ProberInfo& info);
    void reportSphere(std::uint32_t id, const ProberInfo& info);

    // Stops and destroys every prober and forgets their ids: the next ids
    // start at 1 again. At the module's end and between tests.
    void shutdown();
    // Shutdown of the existing registry, when there is one.
    static void shutdownExisting();

private:
    Core::IndexProvider<SphereProber*> sphereIds_;
    std::map<SphereProber*, std::uint32_t> sphereOfProber_;
    Core::IndexProvider<RayProber*> rayIds_;
    std::map<RayProber*, std::uint32_t> rayOfProber_;
    // Guards the hooks; reports copy them out and call them unlocked.
    mutable Core::Mutex hookLock_;
    ReportHook rayHook_;
    ReportHook sphereHook_;
};

} // namespace Ormel::Scene
