#include "Geom/DebugTools.h"
#include "Geom/ExceptionGeom.h"
#include "Geom/Matrix4.h"
#include "Geom/OrmelGeom.h"
#include "Geom/Parameterizer1D.h"
#include "Geom/Parameterizer2D.h"
#include "GeomTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Ormel::Geom {
namespace {

using Testing::near;
using Mode = Parameterizer1D::Mode;

std::vector<double> parameters(const std::vector<Point3>& points, Mode mode) {
    Parameterizer1D parameterizer(points, mode);
    parameterizer.computeParameters();
    return parameterizer.getParameters();
}

TEST(ParameterizerTest, OneParameterPerPointByMode) {
    const std::vector<Point3> line = {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}};
    const std::vector<Point3> coincident = {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}};
    struct Case {
        const std::vector<Point3>* points;
        Mode mode;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {&line, Mode::ChordLength, {0, 1, 3}},    {&line, Mode::NormalizedChordLength, {0, 1.0 / 3, 1}},
        {&line, Mode::Uniform, {0, 1, 2}},        {&line, Mode::NormalizedUniform, {0, 0.5, 1}},
        {&line, static_cast<Mode>(7), {0, 0, 0}}, {&coincident, Mode::NormalizedChordLength, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<double> result = parameters(*c.points, c.mode);
        ASSERT_EQ(result.size(), c.expected.size()) << static_cast<int>(c.mode);
        for (std::size_t i = 0; i < result.size(); ++i)
            EXPECT_DOUBLE_EQ(result[i], c.expected[i]) << static_cast<int>(c.mode) << " " << i;
    }
    // Normalising ends on exactly 1.
    EXPECT_EQ(parameters({{0, 0, 0}, {0.1, 0.2, 0}, {0.7, 0.3, 0.9}}, Mode::NormalizedChordLength).back(),
              1.0);
    for (int mode = 0; mode < 4; ++mode) {
        EXPECT_EQ(parameters({{4, 5, 6}}, static_cast<Mode>(mode)), std::vector<double>{0});
        EXPECT_TRUE(parameters({}, static_cast<Mode>(mode)).empty());
    }
    // Earlier results are replaced.
    Parameterizer1D again(line, Mode::Uniform);
    again.computeParameters();
    again.computeParameters();
    EXPECT_EQ(again.getParameters().size(), 3u);
}

// Projects onto the xy plane and counts the computations.
class XYParameterizer : public Parameterizer2D {
public:
    using Parameterizer2D::Parameterizer2D;
    Point2 uvOf(const Point3& point) const override { return {point.x, point.y}; }
    int computations = 0;

protected:
    void computeUVs() override {
        ++computations;
        for (std::size_t i = 0; i < points_.size(); ++i)
            uvs_[i] = uvOf(points_[i]);
    }
};

TEST(ParameterizerTest, UVsAreComputedOnceOnDemand) {
    XYParameterizer parameterizer({{1, 2, 3}, {-1, 5, 0}, {4, 0, 7}});
    EXPECT_FALSE(parameterizer.getUVBounds().isValid());
    EXPECT_EQ(parameterizer.getPoints().size(), 3u);
    EXPECT_TRUE(near(parameterizer.getUV(1), Point2(-1, 5)));
    EXPECT_EQ(parameterizer.getUVs().size(), 3u);
    parameterizer.getUVs();
    EXPECT_EQ(parameterizer.computations, 1);
    EXPECT_TRUE(near(parameterizer.getUVBounds().low, Point2(-1, 0)));
    EXPECT_TRUE(near(parameterizer.getUVBounds().high, Point2(4, 5)));
    bool flags[4] = {true, true, true, true};
    parameterizer.getFlags(flags[0], flags[1], flags[2], flags[3]);
    for (bool flag : flags)
        EXPECT_FALSE(flag);
    try {
        parameterizer.getUV(3);
        FAIL() << "index past the points";
    } catch (const ExceptionGeom& e) {
        EXPECT_EQ(e.getMessage(), "Invalid point index 3");
    }
}

TEST(ParameterizerTest, EmptyPointSetIsComputedAgainEachTime) {
    XYParameterizer parameterizer(std::vector<Point3>{});
    EXPECT_TRUE(parameterizer.getUVs().empty());
    EXPECT_TRUE(parameterizer.getUVs().empty());
    EXPECT_EQ(parameterizer.computations, 2);
    EXPECT_FALSE(parameterizer.getUVBounds().isValid());
    EXPECT_EQ(parameterizer.getUVBounds().low, Point2(1e12, 1e12));
}

struct PointRecorder : DebugTools {
    std::vector<std::string> groups;
    std::vector<Point3> points;
    std::vector<Point3> colours;
    void beginGroup(DebugScope* scope, bool) override { groups.push_back(scope->getName()); }
    void drawPoint(const Point3& point, const Point3& colour, const Matrix4& matrix) override {
        EXPECT_TRUE(matrix.isIdentity());
        points.push_back(point);
        colours.push_back(colour);
    }
};

TEST(ParameterizerTest, DebugDrawingShowsTheUVsInTheirPlane) {
    PointRecorder recorder;
    OrmelGeom::instance()->setDebugTools(&recorder);
    XYParameterizer parameterizer({{1, 2, 3}, {-1, 5, 0}});
    parameterizer.debugDraw({0, 1, 0});
    OrmelGeom::instance()->setDebugTools(nullptr);
    EXPECT_EQ(recorder.groups, std::vector<std::string>{"Parametrizer2D debug"});
    ASSERT_EQ(recorder.points.size(), 2u);
    EXPECT_EQ(recorder.points[0], Point3(1, 2, 0));
    EXPECT_EQ(recorder.points[1], Point3(-1, 5, 0));
    EXPECT_EQ(recorder.colours[1], Point3(0, 1, 0));
    EXPECT_EQ(parameterizer.computations, 1);
}

} // namespace
} // namespace Ormel::Geom
