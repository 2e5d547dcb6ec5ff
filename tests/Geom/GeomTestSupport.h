#pragma once
// Comparisons for geometric values in the geometry tests.

#include <gtest/gtest.h>

#include "Geom/Matrix4.h"
#include "Geom/Point2.h"
#include "Geom/Point3.h"

namespace Ormel::Geom::Testing {

inline ::testing::AssertionResult near(const Point3& actual, const Point3& expected, double tolerance = 1e-9) {
    if (actual.isEqual(expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.toString() << " is not within " << tolerance << " of "
                                         << expected.toString();
}

inline ::testing::AssertionResult near(const Point2& actual, const Point2& expected, double tolerance = 1e-9) {
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not within " << tolerance
                                         << " of (" << expected.x << ", " << expected.y << ")";
}

inline ::testing::AssertionResult near(const Matrix4& actual, const Matrix4& expected, double tolerance = 1e-9) {
    if (actual.isEqual(expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.toString() << " is not within " << tolerance << " of "
                                         << expected.toString();
}

} // namespace Ormel::Geom::Testing
