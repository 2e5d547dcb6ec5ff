#include "Geom/NearestNeighbours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace Ormel::Geom {
namespace {

using Indices = std::vector<std::uint64_t>;

TEST(NearestNeighbours, SmallCases) {
    const std::vector<Point3> points{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {0, 0, 0}, {0, 2.5, 0}};
    PointNeighbourIndex index(points);
    Indices result{42};
    EXPECT_TRUE(index.findNeighbours(result, 0, 0).empty());
    // The duplicate comes first, at distance 0; the point itself never.
    EXPECT_EQ(index.findNeighbours(result, 0, 3), (Indices{3, 1, 4}));
    // More than there are: every other point once (0 and 3 tie).
    index.findNeighbours(result, 2, 100);
    ASSERT_EQ(result.size(), 4u);
    EXPECT_EQ(result[0], 1u);
    EXPECT_EQ(std::min(result[1], result[2]), 0u);
    EXPECT_EQ(std::max(result[1], result[2]), 3u);
    EXPECT_EQ(result[3], 4u);
    EXPECT_ANY_THROW(index.findNeighbours(result, 5, 1));
}

TEST(NearestNeighbours, AgreesWithSortingByDistance) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> c(-1, 1);
    std::vector<Point3> points;
    for (int i = 0; i < 2000; ++i)
        points.push_back({c(random), c(random), c(random)});
    PointNeighbourIndex index(points);
    Indices result;
    for (std::uint64_t i = 0; i < points.size(); i += 97) {
        index.findNeighbours(result, i, 8);
        std::vector<double> distances;
        for (std::uint64_t j = 0; j < points.size(); ++j)
            if (j != i)
                distances.push_back(points[i].distance(points[j]));
        std::sort(distances.begin(), distances.end());
        ASSERT_EQ(result.size(), 8u);
        for (std::size_t k = 0; k < 8; ++k)
            EXPECT_DOUBLE_EQ(points[i].distance(points[result[k]]), distances[k]);
    }
}

} // namespace
} // namespace Ormel::Geom
