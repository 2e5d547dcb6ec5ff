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

// The smallest distance from the point to `count` curve points at equal
// parameter steps over the bounds.
inline double bruteForceDistance(const Curve& curve, const Bounds1D& bounds, const Geom::Point3& point,
                                 int count = 100000) {
    double best = 1e300;
    for (int i = 0; i < count; ++i) {
        const double t = bounds.min + (bounds.max - bounds.min) * i / (count - 1);
        best = std::min(best, curve.evaluate(t).distance(point));
    }
    return best;
}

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
