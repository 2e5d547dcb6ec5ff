// One NURBS surface and one cone queried from eight threads at once (the
// tessellator's face jobs share surfaces): every thread sees the answers a
// single thread gets, with the fragment tree and the caches built while the
// others read.

#include "SurfaceTestSupport.h"

#include "CAD/Surfaces/ConeSurface.h"

#include <atomic>
#include <memory>
#include <thread>

namespace Ormel::CAD {
namespace {

class SurfaceConcurrency : public Testing::CADSession {};

struct SurfaceAnswer {
    Geom::Point3 point, du, dv, duu, dvv, duv;
    Geom::Point2 projected;
    double tolU = 0, tolV = 0;
    bool closed = false;
};

SurfaceAnswer askSurface(const Surface& surface, const Geom::Point2& uv, const Geom::Point3& target) {
    SurfaceAnswer a;
    a.point = surface.evaluate(uv, &a.du, &a.dv, &a.duu, &a.dvv, &a.duv);
    a.projected = surface.projectPoint(target, 1e-6, nullptr);
    surface.getParametricTolerances(0.01, a.tolU, a.tolV);
    a.closed = surface.isClosed();
    return a;
}

bool sameAnswer(const SurfaceAnswer& a, const SurfaceAnswer& b) {
    return a.point == b.point && a.du == b.du && a.dv == b.dv && a.duu == b.duu && a.dvv == b.dvv && a.duv == b.duv &&
           Geom::Point2::distance(a.projected, b.projected) < 1e-7 && a.tolU == b.tolU && a.tolV == b.tolV &&
           a.closed == b.closed;
}

TEST_F(SurfaceConcurrency, EightThreadsGetTheSerialAnswers) {
    std::unique_ptr<NURBSSurface, void (*)(NURBSSurface*)> reference(Testing::makeBumpyPatch(10),
                                                                     [](NURBSSurface* s) { destroyEntity(s); });
    std::unique_ptr<NURBSSurface, void (*)(NURBSSurface*)> shared(Testing::makeBumpyPatch(10),
                                                                  [](NURBSSurface* s) { destroyEntity(s); });
    const ConeSurface referenceCone(1, 0.5, Geom::Matrix4::translation({0, 0, 2}));
    const ConeSurface sharedCone(1, 0.5, Geom::Matrix4::translation({0, 0, 2}));
    constexpr int queries = 40;
    const auto uvAt = [](int k) { return Geom::Point2{(k * 0.37 - std::floor(k * 0.37)), (k * 0.61 - std::floor(k * 0.61))}; };
    const auto targetAt = [](int k) { return Geom::Point3{k % 9 * 1.0, k % 7 * 1.3, (k % 5) - 2.0}; };
    std::vector<SurfaceAnswer> expected, expectedCone;
    for (int k = 0; k < queries; ++k) {
        expected.push_back(askSurface(*reference, uvAt(k), targetAt(k)));
        expectedCone.push_back(askSurface(referenceCone, {uvAt(k).x * 6, uvAt(k).y * 4}, targetAt(k)));
    }
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 8; ++thread)
        threads.emplace_back([&, thread] {
            for (int step = 0; step < queries; ++step) {
                const int k = (step + thread * 5) % queries;
                if (!sameAnswer(askSurface(*shared, uvAt(k), targetAt(k)), expected[k]))
                    ++mismatches;
                if (!sameAnswer(askSurface(sharedCone, {uvAt(k).x * 6, uvAt(k).y * 4}, targetAt(k)), expectedCone[k]))
                    ++mismatches;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace
} // namespace Ormel::CAD
