#pragma once
// A fresh session per CAD test (the CAD module started, the session reset
// before and after, which also destroys the curves a test made; the CAD
// precision at its default), and brute-force helpers the tests compare the
// curves against.

#include "CAD/Curves/Curve.h"
#include "CAD/Module/OrmelCAD.h"
#include "Core/OrmelCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace Ormel::CAD::Testing {

class CADSession : public ::testing::Test {
protected:
    void SetUp() override {
        module = OrmelCAD::instance();
        core = Core::OrmelCore::instance();
        core->setSessionFile("");
        core->resetSession(true);
        module->setUnitLength(0.02);
    }
    void TearDown() override {
        module->setUnitLength(0.02);
        core->resetSession(true);
    }

    OrmelCAD* module = nullptr;
    Core::OrmelCore* core = nullptr;
};

// A curve sampled at `count` equal parameter steps over the bounds: the
// exact nearest distance from a point to those samples. Runs of consecutive
// samples are skipped whole when their bounding sphere is farther than the
// best distance found, which keeps the search exact and fast.
class SampledCurve {
public:
    SampledCurve(const Curve& curve, const Bounds1D& bounds, int count = 100000) {
        samples_.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            samples_.push_back(curve.evaluate(bounds.min + (bounds.max - bounds.min) * i / (count - 1)));
        for (std::size_t first = 0; first < samples_.size(); first += run) {
            const std::size_t last = std::min(samples_.size(), first + run);
            Geom::Point3 centre;
            for (std::size_t i = first; i < last; ++i)
                centre += samples_[i];
            centre = centre / static_cast<double>(last - first);
            double radius = 0;
            for (std::size_t i = first; i < last; ++i)
                radius = std::max(radius, centre.distance(samples_[i]));
            runs_.push_back({centre, radius, first, last});
        }
    }
    double distance(const Geom::Point3& point) const {
        // One sample per run first: a bound that prunes from the start.
        double best = 1e300;
        for (const Run& r : runs_)
            best = std::min(best, samples_[r.first].squaredDistance(point));
        for (const Run& r : runs_) {
            const double reach = r.centre.distance(point) - r.radius;
            if (reach > 0 && reach * reach >= best)
                continue;
            for (std::size_t i = r.first; i < r.last; ++i)
                best = std::min(best, samples_[i].squaredDistance(point));
        }
        return std::sqrt(best);
    }

private:
    static constexpr std::size_t run = 128;
    struct Run {
        Geom::Point3 centre;
        double radius;
        std::size_t first;
        std::size_t last;
    };
    std::vector<Geom::Point3> samples_;
    std::vector<Run> runs_;
};

// The polyline length through `count` curve points at equal steps.
inline double polylineLength(const Curve& curve, const Bounds1D& bounds, int count) {
    double length = 0;
    Geom::Point3 previous = curve.evaluate(bounds.min);
    for (int i = 1; i < count; ++i) {
        const Geom::Point3 p = curve.evaluate(bounds.min + (bounds.max - bounds.min) * i / (count - 1));
        length += previous.distance(p);
        previous = p;
    }
    return length;
}

} // namespace Ormel::CAD::Testing
