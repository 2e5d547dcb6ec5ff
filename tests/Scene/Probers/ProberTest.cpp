#include "Scene/Octree/OctreeUtilManager.h"
#include "Scene/Components/InteractionBehavior.h"
#include "Scene/Probers/ProberManager.h"

#include "Geom/Matrix4.h"
#include "Polygonal/StaticMesh/StaticMeshSpatial.h"
#include "ErrorMessages.h"
#include "Scene/SceneTestSupport.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

namespace Ormel::Scene {
namespace {

struct ProbeReport {
    std::uint32_t id;
    ProberInfo info;
};

// Collects the reports of both kinds as the probers' threads deliver them.
class ProbeReportLog {
public:
    void add(std::uint32_t id, const ProberInfo& info) {
        std::lock_guard<std::mutex> lock(mutex_);
        reports_.push_back({id, info});
        arrived_.notify_all();
    }
    // The reports once there are `count`; fails the test after a generous
    // wait rather than hanging.
    std::vector<ProbeReport> waitFor(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        const bool arrived = arrived_.wait_for(lock, std::chrono::seconds(60),
                                               [&] { return reports_.size() >= count; });
        EXPECT_TRUE(arrived) << "only " << reports_.size() << " of " << count << " reports arrived";
        return reports_;
    }
    // Waits for a report that satisfies `matches` and returns it.
    template <class Matches> ProbeReport waitUntil(const Matches& matches) {
        std::unique_lock<std::mutex> lock(mutex_);
        std::size_t seen = 0;
        ProbeReport found{0, {}};
        const bool arrived = arrived_.wait_for(lock, std::chrono::seconds(60), [&] {
            for (; seen < reports_.size(); ++seen)
                if (matches(reports_[seen])) {
                    found = reports_[seen];
                    return true;
                }
            return false;
        });
        EXPECT_TRUE(arrived) << "no matching report among " << reports_.size();
        return found;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<ProbeReport> reports_;
};

class ProberTest : public Testing::SceneSession {
protected:
    void SetUp() override {
        Testing::SceneSession::SetUp();
        ProberManager* manager = ProberManager::instance();
        manager->setRayReportHook([this](std::uint32_t id, const ProberInfo& info) { rays.add(id, info); });
        manager->setSphereReportHook([this](std::uint32_t id, const ProberInfo& info) { spheres.add(id, info); });
    }
    void TearDown() override {
        ProberManager* manager = ProberManager::instance();
        manager->shutdown();
        manager->setRayReportHook(nullptr);
        manager->setSphereReportHook(nullptr);
        OctreeUtilManager::instance()->clear();
        Testing::SceneSession::TearDown();
    }

    // A part under the root whose static mesh holds the triangles (corner
    // triples): probes report static mesh primitives only.
    Occurrence* addTriangles(const std::string& name, const std::vector<Geom::Point3>& corners,
                             Occurrence* parent = nullptr) {
        Occurrence* occurrence = child(parent != nullptr ? parent : root(), name);
        auto* mesh = new Polygonal::Tessellation();
        for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
            auto* a = Polygonal::Tessellation::createVertex(mesh, corners[i]);
            auto* b = Polygonal::Tessellation::createVertex(mesh, corners[i + 1]);
            auto* c = Polygonal::Tessellation::createVertex(mesh, corners[i + 2]);
            Polygonal::Tessellation::createTriangle(mesh, a, b, c);
        }
        Polygonal::StaticMesh* staticMesh = Polygonal::StaticMesh::createFromTessellation(mesh);
        mesh->destroyIfRequested(Core::Entity::deletion);
        new TessellatedShape(createPart(occurrence), staticMesh);
        lastMesh = staticMesh;
        return occurrence;
    }

    // A matrix whose negative Z axis runs from `origin` along `direction`.
    static Geom::Matrix4 lookingAlong(const Geom::Point3& origin, const Geom::Point3& direction) {
        const Geom::Point3 z = -direction.normalized();
        const Geom::Point3 helper = std::abs(z.x) < 0.9 ? Geom::Point3(1, 0, 0) : Geom::Point3(0, 1, 0);
        const Geom::Point3 x = helper.cross(z).normalized();
        const Geom::Point3 y = z.cross(x);
        Geom::Matrix4 matrix;
        matrix.setIdentity();
        for (int row = 0; row < 3; ++row) {
            matrix(row, 0) = x[row];
            matrix(row, 1) = y[row];
            matrix(row, 2) = z[row];
            matrix(row, 3) = origin[row];
        }
        return matrix;
    }

    Polygonal::Mesh* lastMesh = nullptr;
    ProbeReportLog rays;
    ProbeReportLog spheres;
};

// Ray parameter of the hit of a triangle (Moeller-Trumbore), or a negative
// value for none.
double probeTestRayTriangle(const Geom::Point3& origin, const Geom::Point3& direction, const Geom::Point3& a,
                            const Geom::Point3& b, const Geom::Point3& c) {
    const Geom::Point3 ab = b - a;
    const Geom::Point3 ac = c - a;
    const Geom::Point3 p = direction.cross(ac);
    const double determinant = ab.dot(p);
    if (std::abs(determinant) < 1e-14)
        return -1;
    const Geom::Point3 s = origin - a;
    const double u = s.dot(p) / determinant;
    if (u < 0 || u > 1)
        return -1;
    const Geom::Point3 q = s.cross(ab);
    const double v = direction.dot(q) / determinant;
    if (v < 0 || u + v > 1)
        return -1;
    return ac.dot(q) / determinant;
}

TEST_F(ProberTest, RaysReportTheNearestVisibleTriangle) {
    std::mt19937 random(4101);
    std::uniform_real_distribution<double> inCube(0, 100);
    std::uniform_real_distribution<double> offset(-4, 4);
    struct PlacedTriangles {
        Occurrence* occurrence;
        bool visible;
        std::vector<Geom::Point3> corners;
    };
    std::vector<PlacedTriangles> parts;
    for (int part = 0; part < 100; ++part) {
        std::vector<Geom::Point3> corners;
        for (int triangle = 0; triangle < 100; ++triangle) {
            const Geom::Point3 centre(inCube(random), inCube(random), inCube(random));
            for (int corner = 0; corner < 3; ++corner)
                corners.push_back(centre + Geom::Point3(offset(random), offset(random), offset(random)));
        }
        Occurrence* occurrence = addTriangles("part" + std::to_string(part), corners);
        // Every seventh part hidden: its triangles must never be reported.
        const bool visible = part % 7 != 3;
        if (!visible)
            occurrence->setVisible(Core::InheritableBool::False);
        parts.push_back({occurrence, visible, std::move(corners)});
    }

    ProberManager* manager = ProberManager::instance();
    const std::uint32_t id = manager->createRayProber();
    std::uniform_int_distribution<std::size_t> pickPart(0, parts.size() - 1);
    std::uniform_int_distribution<std::size_t> pickTriangle(0, 99);
    std::uniform_real_distribution<double> weight(0.05, 0.45);
    int hits = 0;
    for (int round = 0; round < 1000; ++round) {
        // Origins outside the cloud, aimed at a point inside a random
        // triangle (of any part, hidden ones too), or every tenth anywhere.
        Geom::Point3 origin(inCube(random) * 3 - 100, inCube(random) * 3 - 100, -50);
        if (round % 2 == 0)
            std::swap(origin.y, origin.z);
        Geom::Point3 target(inCube(random), inCube(random), inCube(random));
        if (round % 10 != 0) {
            const PlacedTriangles& part = parts[pickPart(random)];
            const std::size_t triangle = pickTriangle(random);
            const double wb = weight(random);
            const double wc = weight(random);
            target = part.corners[triangle * 3] * (1 - wb - wc) + part.corners[triangle * 3 + 1] * wb +
                     part.corners[triangle * 3 + 2] * wc;
        }
        const Geom::Point3 direction = (target - origin).normalized();

        // Brute force over every visible triangle; rays grazing two hits at
        // nearly one distance are not decisive and only checked for a hit.
        double nearest = 1e300;
        double second = 1e300;
        Occurrence* expected = nullptr;
        for (const PlacedTriangles& part : parts) {
            if (!part.visible)
                continue;
            for (std::size_t i = 0; i < part.corners.size(); i += 3) {
                const double t = probeTestRayTriangle(origin, direction, part.corners[i], part.corners[i + 1],
                                                      part.corners[i + 2]);
                if (t <= 0)
                    continue;
                if (t < nearest) {
                    second = nearest;
                    nearest = t;
                    expected = part.occurrence;
                } else if (t < second) {
                    second = t;
                }
            }
        }

        manager->updateRayProber(id, lookingAlong(origin, direction));
        const ProbeReport report = rays.waitFor(static_cast<std::size_t>(round) + 1).back();
        ASSERT_EQ(report.id, id);
        if (expected == nullptr) {
            EXPECT_EQ(report.info.occurrence, 0u) << "round " << round;
            EXPECT_EQ(report.info.position, Geom::Point3(0, 0, 0));
            continue;
        }
        ++hits;
        ASSERT_NE(report.info.occurrence, 0u) << "round " << round;
        if (second - nearest < 1e-6)
            continue;
        EXPECT_EQ(report.info.occurrence, expected->getId()) << "round " << round;
        const Geom::Point3 point = origin + direction * nearest;
        EXPECT_NEAR(report.info.position.x, point.x, 1e-6) << "round " << round;
        EXPECT_NEAR(report.info.position.y, point.y, 1e-6) << "round " << round;
        EXPECT_NEAR(report.info.position.z, point.z, 1e-6) << "round " << round;
    }
    // The rays were aimed: most of them hit something.
    EXPECT_GT(hits, 600);
}

TEST_F(ProberTest, IdsCountFromOnePerKindAndUnknownIdsFail) {
    ProberManager* manager = ProberManager::instance();
    EXPECT_EQ(manager->createRayProber(), 1u);
    EXPECT_EQ(manager->createSphereProber(), 1u);
    EXPECT_EQ(manager->createSphereProber(), 2u);
    EXPECT_EQ(manager->createRayProber(), 2u);
    EXPECT_EQ(manager->getRayProberId(manager->getRayProber(2)), 2u);
    EXPECT_EQ(manager->getSphereProber(3), nullptr);

    Geom::Matrix4 identity;
    identity.setIdentity();
    const struct {
        std::function<void()> update;
        const char* message;
    } unknownIds[] = {
        {[&] { manager->updateRayProber(3, identity); }, "you first need to create a ray prober"},
        {[&] { manager->updateRayProber(0, identity); }, "you first need to create a ray prober"},
        {[&] { manager->updateSphereProber(3, {0, 0, 0}, 1); }, "you first need to create a sphere prober"},
    };
    for (const auto& unknown : unknownIds)
        EXPECT_EQ(Tests::messageOf(unknown.update), unknown.message);

    // A report from a prober nobody registered carries id 0.
    ProberManager::RayProberCallback callback;
    ProbeResult nothing;
    callback.report(Geom::Ray{}, nothing, nullptr, 0);
    EXPECT_EQ(rays.waitFor(1).front().id, 0u);

    // A shutdown stops them all and the ids start over.
    manager->shutdown();
    EXPECT_EQ(manager->getRayProber(1), nullptr);
    EXPECT_EQ(manager->createRayProber(), 1u);
}

// Records the requests a prober served, by their value, and the octree each
// query entered first.
class ServedRequestLog : public RayProber::Callback {
public:
    void report(const Geom::Ray&, const ProbeResult&, RayProber*, std::uint64_t value) override {
        log.add(static_cast<std::uint32_t>(value), {});
    }
    ProbeReportLog log;
};

class EnteredOctreeFilter : public Geom::LocalizableFilter {
public:
    bool accept(Geom::Localizable*) override { return false; }
    bool enter(Geom::Localizable* localizable) override {
        if (auto* octree = dynamic_cast<OctreeUtil*>(localizable))
            entered.store(octree);
        return true;
    }
    std::atomic<OctreeUtil*> entered{nullptr};
};

TEST_F(ProberTest, UpdatesBeforeAWakeAreServedOnceWithTheNewest) {
    addTriangles("part", {{-1, -1, -2}, {3, -1, -2}, {-1, 3, -2}});
    // Not started yet: the worker sleeps through both requests.
    auto* served = new ServedRequestLog();
    auto* prober = new RayProber(served);
    ProberManager::instance()->registerRayProber(prober);
    prober->requestRay({{0, 0, 0}, {0, 0, -1}}, 1, nullptr, true);
    prober->requestRay({{0, 0, 0}, {0, 0, -1}}, 2, nullptr, true);
    prober->start();
    // A third request after the first report tells whether a second one for
    // the overwritten request came in between.
    EXPECT_EQ(served->log.waitFor(1).front().id, 2u);
    prober->requestRay({{0, 0, 0}, {0, 0, -1}}, 3, nullptr, true);
    const std::vector<ProbeReport> reports = served->log.waitFor(2);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].id, 3u);
}

TEST_F(ProberTest, ProbersFollowTheSceneThroughSessionResets) {
    addTriangles("old", {{-1, -1, -2}, {3, -1, -2}, {-1, 3, -2}});
    ProberManager* manager = ProberManager::instance();
    const std::uint32_t rayId = manager->createRayProber();
    const std::uint32_t sphereId = manager->createSphereProber();
    Geom::Matrix4 identity;
    identity.setIdentity();

    // Updates keep coming while the session is reset and rebuilt.
    std::atomic<bool> running{true};
    std::thread updater([&] {
        while (running.load()) {
            manager->updateRayProber(rayId, identity);
            manager->updateSphereProber(sphereId, {0, 0, -2}, 0.5);
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 20; ++round) {
        core->resetSession(true);
        addTriangles("round" + std::to_string(round), {{-1, -1, -2}, {3, -1, -2}, {-1, 3, -2}});
        if (round % 3 == 0)
            OctreeUtilManager::instance()->clear();
    }
    running.store(false);
    updater.join();

    core->resetSession(true);
    addTriangles("new", {{-1, -1, -7}, {3, -1, -7}, {-1, 3, -7}});
    // The next query walks the octree of the new session, not the one the
    // reset discarded.
    auto entered = std::make_shared<EnteredOctreeFilter>();
    manager->getRayProber(rayId)->requestRay({{0, 0, 0}, {0, 0, -1}}, 0, entered, true);
    const ProbeReport report = rays.waitUntil([&](const ProbeReport&) { return entered->entered.load() != nullptr; });
    EXPECT_EQ(report.id, rayId);
    EXPECT_EQ(entered->entered.load(), OctreeUtilManager::instance()->getCurrent());
    EXPECT_NE(entered->entered.load(), nullptr);

    // Sphere probes keep running too; nothing here is grabbable.
    manager->updateSphereProber(sphereId, {0, 0, -7}, 0.5);
    for (const ProbeReport& sphereReport : spheres.waitFor(1)) {
        EXPECT_EQ(sphereReport.id, sphereId);
        EXPECT_EQ(sphereReport.info.occurrence, 0u);
    }
}

// One ray straight down the Z axis from z = 50: the occurrence it reports
// and the height of the point.
std::pair<Occurrence*, double> probeDownTheZAxis() {
    const ProbeResult result = RayProber::query({{0.5, 0.5, 50}, {0, 0, -1}}, nullptr, true);
    return {result.occurrence, result.point.z};
}

// The composites that answer the queries are built by the first probe; the
// later ones must see every edit of the tree made since.
TEST_F(ProberTest, ProbesFollowEditsOfTheTreeAfterTheFirstQuery) {
    const std::vector<Geom::Point3> flat{{-1, -1, 0}, {3, -1, 0}, {-1, 3, 0}};
    Occurrence* a = addTriangles("a", flat);
    a->setTransform(Geom::Matrix4::translation({0, 0, -2}));
    EXPECT_EQ(probeDownTheZAxis(), std::make_pair(a, -2.0));

    // A new placement re-files the occurrence where its parent keeps it.
    a->setTransform(Geom::Matrix4::translation({0, 0, 3}));
    EXPECT_EQ(probeDownTheZAxis(), std::make_pair(a, 3.0));

    // A group placed above it, with a part nearer the ray's origin below:
    // both transforms apply, and the part added last is found.
    Occurrence* group = child(root(), "group");
    group->setTransform(Geom::Matrix4::translation({0, 0, 4}));
    Occurrence* b = addTriangles("b", flat, group);
    b->setTransform(Geom::Matrix4::scaling3(2, 2, 2));
    EXPECT_EQ(probeDownTheZAxis(), std::make_pair(b, 4.0));
    b->setTransform(Geom::Matrix4::translation({0, 0, 1}));
    EXPECT_EQ(probeDownTheZAxis(), std::make_pair(b, 5.0));

    // An instance of a part kept outside the tree answers through the
    // component it inherits, at its own place.
    Occurrence* prototype = child(nullptr, "prototype");
    auto* mesh = new Polygonal::Tessellation();
    Polygonal::Tessellation::createTriangle(mesh, Polygonal::Tessellation::createVertex(mesh, flat[0]),
                                            Polygonal::Tessellation::createVertex(mesh, flat[1]),
                                            Polygonal::Tessellation::createVertex(mesh, flat[2]));
    Polygonal::StaticMesh* staticMesh = Polygonal::StaticMesh::createFromTessellation(mesh);
    mesh->destroyIfRequested(Core::Entity::deletion);
    Occurrence* instance = Occurrence::createInstance(prototype, "instance");
    instance->setTransform(Geom::Matrix4::translation({0, 0, 7}));
    root()->addChildUnsafe(instance);
    EXPECT_EQ(probeDownTheZAxis(), std::make_pair(b, 5.0)) << "the prototype has no part yet";
    new TessellatedShape(createPart(prototype), staticMesh);
    EXPECT_EQ(probeDownTheZAxis(), std::make_pair(instance, 7.0));

    // Removing and destroying take the geometry out of the answers.
    root()->removeChild(instance);
    EXPECT_EQ(probeDownTheZAxis(), std::make_pair(b, 5.0));
    instance->destroyIfRequested(Core::Entity::deletion);
    group->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(probeDownTheZAxis(), std::make_pair(a, 3.0));
    // A part whose shape goes no longer answers.
    a->getComponent(TypeCode::Part, false)->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(probeDownTheZAxis(), std::make_pair(static_cast<Occurrence*>(nullptr), 0.0));
}

InteractionBehavior* giveBehavior(Occurrence* occurrence, bool grabbable, Core::InheritableBool responsive) {
    auto* behavior = new InteractionBehavior(occurrence);
    behavior->grabbable = grabbable;
    behavior->responsiveToLaser = responsive;
    return behavior;
}

const std::vector<Geom::Point3> kProbeFlatTriangle{{-1, -1, 0}, {3, -1, 0}, {-1, 3, 0}};

TEST_F(ProberTest, SphereProbesReportOnlyGeometryBelowGrabbableOccurrences) {
    Occurrence* plain = addTriangles("plain", kProbeFlatTriangle);
    Occurrence* handle = child(root(), "handle");
    handle->setTransform(Geom::Matrix4::translation({10, 0, 0}));
    giveBehavior(handle, true, Core::InheritableBool::False);
    Occurrence* held = addTriangles("held", kProbeFlatTriangle, handle);

    const struct {
        Geom::Point3 center;
        bool visibleOnly;
        Occurrence* expected;
    } sphereCases[] = {
        {{0.5, 0.5, 1}, true, nullptr},
        {{10.5, 0.5, 1}, true, held},
        {{10.5, 0.5, 3}, true, nullptr},
        // Only hidden geometry when the probe asks for what is not visible.
        {{10.5, 0.5, 1}, false, nullptr},
    };
    for (const auto& probe : sphereCases) {
        const ProbeResult result = SphereProber::query({probe.center, 2}, nullptr, probe.visibleOnly);
        EXPECT_EQ(result.occurrence, probe.expected) << probe.center.x << " " << probe.center.z;
        if (probe.expected != nullptr) {
            EXPECT_EQ(result.point, Geom::Point3(10.5, 0.5, 0));
        }
    }
    handle->setVisible(Core::InheritableBool::False);
    EXPECT_EQ(SphereProber::query({{10.5, 0.5, 1}, 2}, nullptr, true).occurrence, nullptr);
    EXPECT_EQ(SphereProber::query({{10.5, 0.5, 1}, 2}, nullptr, false).occurrence, held);
    // A nearer explicit visibility wins over the hidden ancestor.
    held->setVisible(Core::InheritableBool::True);
    EXPECT_EQ(SphereProber::query({{10.5, 0.5, 1}, 2}, nullptr, true).occurrence, held);
    EXPECT_EQ(plain->getParent(), root());

    // The scripting path: a report through the scene event.
    ProberManager* manager = ProberManager::instance();
    const std::uint32_t id = manager->createSphereProber();
    manager->updateSphereProber(id, {10.5, 0.5, 1}, 2);
    const ProbeReport report = spheres.waitFor(1).front();
    EXPECT_EQ(report.id, id);
    EXPECT_EQ(report.info.occurrence, held->getId());
    EXPECT_EQ(report.info.position, Geom::Point3(10.5, 0.5, 0));
}

TEST_F(ProberTest, RayProbesFollowTheNearestExplicitResponsiveToLaser) {
    Occurrence* far = addTriangles("far", kProbeFlatTriangle);
    Occurrence* group = child(root(), "group");
    Occurrence* near = addTriangles("near", kProbeFlatTriangle, group);
    near->setTransform(Geom::Matrix4::translation({0, 0, 5}));
    EXPECT_EQ(probeDownTheZAxis(), std::make_pair(near, 5.0));
    // A new behaviour does not answer the laser: the ray goes through.
    InteractionBehavior* groupBehavior = giveBehavior(group, false, Core::InheritableBool::False);
    EXPECT_EQ(probeDownTheZAxis(), std::make_pair(far, 0.0));
    InteractionBehavior* nearBehavior = giveBehavior(near, false, Core::InheritableBool::True);
    EXPECT_EQ(probeDownTheZAxis(), std::make_pair(near, 5.0));
    nearBehavior->responsiveToLaser = Core::InheritableBool::Inherited;
    EXPECT_EQ(probeDownTheZAxis(), std::make_pair(far, 0.0));
    groupBehavior->responsiveToLaser = Core::InheritableBool::True;
    EXPECT_EQ(probeDownTheZAxis(), std::make_pair(near, 5.0));
    // Grabbing plays no part in laser probes.
    groupBehavior->grabbable = true;
    EXPECT_EQ(probeDownTheZAxis(), std::make_pair(near, 5.0));
}

TEST_F(ProberTest, ExtraRootsCountAsRootsForTheOctreeAndTheProbes) {
    Occurrence* first = child(nullptr, "first");
    Occurrence* second = child(nullptr, "second");
    Occurrence* inner = addTriangles("inner", kProbeFlatTriangle, second);
    inner->setTransform(Geom::Matrix4::translation({0, 0, 9}));
    const std::pair<Occurrence*, double> nothing{nullptr, 0.0};
    EXPECT_EQ(probeDownTheZAxis(), nothing);

    // Registered after the octree was built: handed to the current one.
    scene->addExtraRoot(second);
    EXPECT_TRUE(scene->isExtraRoot(second));
    EXPECT_EQ(probeDownTheZAxis(), std::make_pair(inner, 9.0));

    // A new octree lists them after the scene roots, in id order whatever
    // the order of registration.
    scene->addExtraRoot(first);
    OctreeUtilManager::instance()->clear();
    std::vector<Geom::Localizable*> members;
    OctreeUtilManager::instance()->getOctree(true)->getParts(members);
    EXPECT_EQ(members, (std::vector<Geom::Localizable*>{root()->getLocalizable(), first->getLocalizable(),
                                                        second->getLocalizable()}));
    EXPECT_EQ(probeDownTheZAxis(), std::make_pair(inner, 9.0));

    // A destroyed extra root leaves the set and the octree.
    second->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(scene->getExtraRoots(), (OrmelScene::ExtraRoots{first}));
    EXPECT_EQ(probeDownTheZAxis(), nothing);
    // The session reset empties the set.
    core->resetSession(true);
    EXPECT_TRUE(scene->getExtraRoots().empty());
}

TEST(ProberFilterTest, AskingForGrabbableAndPickableFails) {
    EXPECT_EQ(Tests::messageOf([] { InteractionBehavior::InteractionLocalizableFilter filter(true, true, true); }),
              "need to choose onlyGrabbable or OnlyPickable");
}

} // namespace
} // namespace Ormel::Scene
