// Parameter correspondences between two curves and the two-axis parameter
// map built on them: mapping both ways, cutting, building from a curve pair,
// and reading back with the older 32-bit counts.

#include "CADTestSupport.h"

#include "CAD/Curves/Analytic/LineCurves.h"
#include "CAD/Curves/CurvePairSampling.h"
#include "CAD/Curves/ParameterMap2D.h"
#include "CAD/Curves/PolylineCurve.h"
#include "CAD/ExceptionCAD.h"
#include "Core/ByteStreamTestSupport.h"
#include "Core/Persistence/Serializer.h"

#include <algorithm>

namespace Ormel::CAD {
namespace {

using Testing::CADSession;

class CurvePairSamplingTest : public CADSession {};

CurvePairSampling samplingOf(std::vector<double> first, std::vector<double> second) {
    CurvePairSampling sampling;
    sampling.first = std::move(first);
    sampling.second = std::move(second);
    return sampling;
}

TEST_F(CurvePairSamplingTest, MapsLinearlyBothWaysAndExtrapolatesBeyondTheEnds) {
    const CurvePairSampling sampling = samplingOf({0, 1, 1, 3}, {10, 20, 40, 60});
    struct MappingRow {
        double t;
        double second;
    };
    // Hand values: spans [0, 1] -> [10, 20], a zero-length step at 1 (its
    // middle), [1, 3] -> [40, 60]; outside, the end spans continue.
    const MappingRow rows[] = {{0, 10}, {0.5, 15}, {2, 50}, {3, 60}, {4, 70}, {-1, 0}};
    for (const MappingRow& row : rows)
        EXPECT_NEAR(sampling.mapFirstToSecond(row.t), row.second, 1e-12) << row.t;
    EXPECT_NEAR(sampling.mapSecondToFirst(50), 2, 1e-12);
    EXPECT_NEAR(sampling.mapSecondToFirst(15), 0.5, 1e-12);
    // Two equal values of first: the middle of the matching second values.
    const CurvePairSampling step = samplingOf({0, 0}, {4, 8});
    EXPECT_NEAR(step.mapFirstToSecond(0), 6, 1e-12);
}

TEST_F(CurvePairSamplingTest, CuttingKeepsTheJunctionInBothPieces) {
    const CurvePairSampling sampling = samplingOf({0, 1, 2}, {0, 10, 30});
    CurvePairSampling left, right;
    sampling.splitAt(1.5, left, right);
    EXPECT_EQ(left, samplingOf({0, 1, 1.5}, {0, 10, 20}));
    EXPECT_EQ(right, samplingOf({1.5, 2}, {20, 30}));
    // Beyond the last value: the whole sampling, then a degenerate piece.
    sampling.splitAt(5, left, right);
    EXPECT_EQ(left, sampling);
    EXPECT_EQ(right, samplingOf({2, 2}, {30, 30}));
    // An empty sampling gives empty pieces.
    CurvePairSampling().splitAt(1, left, right);
    EXPECT_TRUE(left.empty());
    EXPECT_TRUE(right.empty());

    std::vector<CurvePairSampling> pieces;
    CurvePairSampling::splitAtParameters(sampling, {0.5, 1.5}, pieces);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], samplingOf({0, 0.5}, {0, 5}));
    EXPECT_EQ(pieces[1], samplingOf({0.5, 1, 1.5}, {5, 10, 20}));
    EXPECT_EQ(pieces[2], samplingOf({1.5, 2}, {20, 30}));
    pieces.clear();
    CurvePairSampling::splitAtParameters(sampling, {}, pieces);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0], sampling);
}

TEST_F(CurvePairSamplingTest, BuildingPairsTheIntervalEndsAndFollowsTheGeometry) {
    auto* segment = new SegmentCurve({0, 0, 0}, {4, 0, 0});
    auto* copy = new SegmentCurve({0, 0, 0}, {4, 0, 0});
    CurvePairSampling same;
    same.build(*segment, *copy);
    EXPECT_EQ(same.first, same.second);
    EXPECT_EQ(same.first.front(), segment->getBounds().min);
    EXPECT_EQ(same.first.back(), segment->getBounds().max);

    // The same straight line parameterised over [0, 10] in three uneven
    // steps: the map must send each point to the parameter of the same point.
    auto* polyline = new PolylineCurve({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}}, {0, 5, 6, 10});
    CurvePairSampling sampling;
    sampling.build(*segment, *polyline);
    ASSERT_GE(sampling.first.size(), 2u);
    EXPECT_TRUE(std::is_sorted(sampling.first.begin(), sampling.first.end()));
    EXPECT_TRUE(std::is_sorted(sampling.second.begin(), sampling.second.end()));
    const Bounds1D bounds = segment->getBounds();
    for (int i = 0; i <= 20; ++i) {
        const double t = bounds.min + (bounds.max - bounds.min) * i / 20;
        const Geom::Point3 onSegment = segment->evaluate(t);
        EXPECT_LT(polyline->evaluate(sampling.mapFirstToSecond(t)).distance(onSegment), 1e-9) << t;
    }
}

TEST_F(CurvePairSamplingTest, ReadsOldCountsAndRefusesUnevenLists) {
    const CurvePairSampling sampling = samplingOf({0, 0.5, 1}, {2, 3, 4});
    Core::Testing::MemoryStream stream;
    Core::Serializer writer(&stream);
    sampling.write(writer);
    Core::Serializer reader(&stream);
    CurvePairSampling back;
    back.read(reader);
    EXPECT_EQ(back, sampling);

    // Format 20000010: 32-bit counts.
    Core::Testing::MemoryStream old;
    Core::Serializer oldWriter(&old);
    oldWriter.writeUInt32(2).writeDouble(0).writeDouble(1).writeUInt32(2).writeDouble(5).writeDouble(6);
    old.formatVersion = 20000010;
    Core::Serializer oldReader(&old);
    back.read(oldReader);
    EXPECT_EQ(back, samplingOf({0, 1}, {5, 6}));
    EXPECT_EQ(old.position, old.bytes.size());

    Core::Testing::MemoryStream uneven;
    Core::Serializer unevenWriter(&uneven);
    unevenWriter.writeUInt64(2).writeDouble(0).writeDouble(1).writeUInt64(3).writeDouble(0).writeDouble(1).writeDouble(2);
    Core::Serializer unevenReader(&uneven);
    EXPECT_THROW(back.read(unevenReader), ExceptionCAD);
    EXPECT_TRUE(back.empty());

    // A damaged count ends in a short-stream error, not a huge allocation.
    Core::Testing::MemoryStream huge;
    Core::Serializer hugeWriter(&huge);
    hugeWriter.writeUInt64(std::uint64_t(1) << 40).writeDouble(0);
    Core::Serializer hugeReader(&huge);
    EXPECT_ANY_THROW(back.read(hugeReader));
}

TEST_F(CurvePairSamplingTest, TheParameterMapSendsBreaksToTheirIndices) {
    const ParameterMap2D map({0, 2, 10}, {0, 1});
    const Geom::Point2 index = map.mapForward({6, 0.5});
    EXPECT_NEAR(index.x, 1.5, 1e-12);
    EXPECT_NEAR(index.y, 0.5, 1e-12);
    const Geom::Point2 back = map.mapBackward(index);
    EXPECT_NEAR(back.x, 6, 1e-12);
    EXPECT_NEAR(back.y, 0.5, 1e-12);
    EXPECT_NEAR(map.toIndexSpace({1, 0}).x, 0.5, 1e-12);

    // No u values: the identity both ways.
    const ParameterMap2D identity({}, {0, 5});
    EXPECT_EQ(identity.mapForward({3, 4}).y, 4);
    EXPECT_EQ(identity.mapBackward({3, 4}).x, 3);
    // A repeated last break: the value at it falls in the zero-length last
    // span and maps to the middle of its index span.
    EXPECT_NEAR(ParameterMap2D({0, 2, 2}, {0, 1}).mapForward({2, 0}).x, 1.5, 1e-12);
    // Before the first break and after the last, the end spans extrapolate.
    EXPECT_NEAR(map.mapForward({-2, 3}).x, -1, 1e-12);
    EXPECT_NEAR(map.mapForward({-2, 3}).y, 3, 1e-12);
    // An axis of one value has no span: it maps as the identity.
    const Geom::Point2 single = ParameterMap2D({0, 4}, {7}).mapForward({2, 9});
    EXPECT_NEAR(single.x, 0.5, 1e-12);
    EXPECT_EQ(single.y, 9);
}

TEST_F(CurvePairSamplingTest, TheParameterMapRoundTripsAndRefusesUnevenAxes) {
    const ParameterMap2D map({0, 2, 10}, {-1, 1});
    Core::Testing::MemoryStream stream;
    Core::Serializer writer(&stream);
    map.write(writer);
    Core::Serializer reader(&stream);
    ParameterMap2D back;
    back.read(reader);
    EXPECT_EQ(back.getUMap(), map.getUMap());
    EXPECT_EQ(back.getVMap(), map.getVMap());

    Core::Testing::MemoryStream uneven;
    Core::Serializer unevenWriter(&uneven);
    unevenWriter.writeUInt64(2).writeDouble(0).writeDouble(1).writeUInt64(1).writeDouble(0);
    unevenWriter.writeUInt64(0).writeUInt64(0);
    Core::Serializer unevenReader(&uneven);
    EXPECT_THROW(back.read(unevenReader), ExceptionCAD);
    // Nothing half-read is kept.
    EXPECT_TRUE(back.getUMap().empty());
}

} // namespace
} // namespace Ormel::CAD
