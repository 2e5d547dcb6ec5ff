#include "Scene/Probers/ProberManager.h"

#include "Core/Exception.h"
#include "Geom/Matrix4.h"
#include "Geom/Sphere.h"
#include "Scene/Octree/OctreeUtilManager.h"

#include <utility>
#include <vector>

namespace Ormel::Scene {
namespace {

ProberInfo proberInfoOf(const ProbeResult& result) {
    ProberInfo info;
    info.occurrence = result.occurrenceId;
    info.position = result.point;
    return info;
}

} // namespace

void ProberManager::RayProberCallback::report(const Geom::Ray&, const ProbeResult& result, RayProber* prober,
                                              std::uint64_t) {
    ProberManager* manager = ProberManager::instance();
    manager->reportRay(manager->getRayProberId(prober), proberInfoOf(result));
}

void ProberManager::SphereProberCallback::report(const Geom::Sphere&, const ProbeResult& result,
                                                 SphereProber* prober) {
    ProberManager* manager = ProberManager::instance();
    manager->reportSphere(manager->getSphereProberId(prober), proberInfoOf(result));
}

ProberManager::~ProberManager() { shutdown(); }

std::uint32_t ProberManager::createRayProber() {
    OctreeUtilManager::instance()->getOctree(true);
    auto* prober = new RayProber(new RayProberCallback());
    prober->start();
    return registerRayProber(prober);
}

std::uint32_t ProberManager::createSphereProber() {
    OctreeUtilManager::instance()->getOctree(true);
    auto* prober = new SphereProber(new SphereProberCallback());
    prober->start();
    return registerSphereProber(prober);
}

std::uint32_t ProberManager::registerRayProber(RayProber* prober) {
    const std::uint32_t id = rayIds_.add(prober);
    Core::ThreadLock lock(rayIds_.getMutex());
    rayOfProber_[prober] = id;
    return id;
}

std::uint32_t ProberManager::registerSphereProber(SphereProber* prober) {
    const std::uint32_t id = sphereIds_.add(prober);
    Core::ThreadLock lock(sphereIds_.getMutex());
    sphereOfProber_[prober] = id;
    return id;
}

RayProber* ProberManager::getRayProber(std::uint32_t id) const { return id == 0 ? nullptr : rayIds_.get(id); }

SphereProber* ProberManager::getSphereProber(std::uint32_t id) const {
    return id == 0 ? nullptr : sphereIds_.get(id);
}

void ProberManager::updateRayProber(std::uint32_t id, const Geom::Matrix4& matrix) {
    RayProber* prober = getRayProber(id);
    if (prober == nullptr)
        throw Exception("you first need to create a ray prober", "", "", 0);
    Geom::Ray ray;
    ray.origin = matrix.transformPoint(Geom::Point3(0, 0, 0));
    ray.direction = matrix.transformVector(Geom::Point3(0, 0, 1)) * -1.0;
    prober->requestRay(ray, 0, nullptr, true);
}

void ProberManager::updateSphereProber(std::uint32_t id, const Geom::Point3& center, double radius) {
    SphereProber* prober = getSphereProber(id);
    if (prober == nullptr)
        throw Exception("you first need to create a sphere prober", "", "", 0);
    Geom::Sphere sphere;
    sphere.center = center;
    sphere.radius = radius;
    prober->requestSphere(sphere, nullptr, true);
}

std::uint32_t ProberManager::getRayProberId(RayProber* prober) const {
    Core::ThreadLock lock(rayIds_.getMutex());
    auto found = rayOfProber_.find(prober);
    return found == rayOfProber_.end() ? 0 : found->second;
}

std::uint32_t ProberManager::getSphereProberId(SphereProber* prober) const {
    Core::ThreadLock lock(sphereIds_.getMutex());
    auto found = sphereOfProber_.find(prober);
    return found == sphereOfProber_.end() ? 0 : found->second;
}

void ProberManager::setRayReportHook(ReportHook hook) {
    Core::ThreadLock lock(hookLock_);
    rayHook_ = std::move(hook);
}

void ProberManager::setSphereReportHook(ReportHook hook) {
    Core::ThreadLock lock(hookLock_);
    sphereHook_ = std::move(hook);
}

void ProberManager::reportRay(std::uint32_t id, const ProberInfo& info) {
    ReportHook hook;
    {
        Core::ThreadLock lock(hookLock_);
        hook = rayHook_;
    }
    if (hook)
        hook(id, info);
}

void ProberManager::reportSphere(std::uint32_t id, const ProberInfo& info) {
    ReportHook hook;
    {
        Core::ThreadLock lock(hookLock_);
        hook = sphereHook_;
    }
    if (hook)
        hook(id, info);
}

void ProberManager::shutdown() {
    // Stopped before anything is forgotten: a report still running looks
    // its prober's id up.
    std::vector<RayProber*> rays;
    std::vector<SphereProber*> spheres;
    {
        Core::ThreadLock lock(rayIds_.getMutex());
        for (const auto& entry : rayOfProber_)
            rays.push_back(entry.first);
    }
    {
        Core::ThreadLock lock(sphereIds_.getMutex());
        for (const auto& entry : sphereOfProber_)
            spheres.push_back(entry.first);
    }
    for (RayProber* prober : rays)
        prober->stop();
    for (SphereProber* prober : spheres)
        prober->stop();
    {
        Core::ThreadLock lock(rayIds_.getMutex());
        rayOfProber_.clear();
    }
    {
        Core::ThreadLock lock(sphereIds_.getMutex());
        sphereOfProber_.clear();
    }
    rayIds_.reset();
    sphereIds_.reset();
    for (RayProber* prober : rays)
        delete prober;
    for (SphereProber* prober : spheres)
        delete prober;
}

void ProberManager::shutdownExisting() {
    if (ProberManager* manager = existingInstance())
        manager->shutdown();
}

} // namespace Ormel::Scene
