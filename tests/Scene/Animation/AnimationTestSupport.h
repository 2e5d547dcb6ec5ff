#pragma once
// What the animation tests share: matrices compared element by element.

#include "Geom/Matrix4.h"

#include <gtest/gtest.h>

#include <string>

namespace Ormel::Scene::Testing {

inline void expectMatrixNear(const Geom::Matrix4& actual, const Geom::Matrix4& expected, const std::string& what) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-9) << what << " element " << i;
}

} // namespace Ormel::Scene::Testing
