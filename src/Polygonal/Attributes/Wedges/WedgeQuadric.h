#pragma once
// The per-corner value of the quadric decimation: the corner's wedge (a fan
// of polygons around the vertex not cut by a feature edge), the wedge's
// texture coordinates per tracked channel and its accumulated quadric.
// Values compare equal by wedge identifier, so the corners of one wedge
// share one stored value.

#include "Geom/Point2.h"
#include "Polygonal/Attributes/Corner/CornerValueTypes.h"
#include "Polygonal/Attributes/Quadrics/AttributeQuadric.h"

#include <cstdint>
#include <vector>

namespace Ormel::Polygonal {

struct WedgeQuadric {
    // -1: never assigned (the zero value).
    std::int32_t wedgeId = -1;
    std::vector<Geom::Point2> values;
    AttributeQuadric quadric;

    WedgeQuadric() = default;
    WedgeQuadric(std::int32_t wedgeId, AttributeQuadric quadric, std::vector<Geom::Point2> values)
        : wedgeId(wedgeId), values(std::move(values)), quadric(std::move(quadric)) {}

    // Same identifier and values, the quadric scaled.
    WedgeQuadric scaled(double factor) const;
    // The left identifier, the left values (the right ones when the left has
    // none) and the quadric sum.
    WedgeQuadric operator+(const WedgeQuadric& other) const;
    // (c0·(1 - s - t) + c1·s) + c2·t.
    static WedgeQuadric interpolate(const WedgeQuadric& c0, const WedgeQuadric& c1, const WedgeQuadric& c2,
                                    double s, double t);
    // (w1, q1) merged with (w2, q2) in place: nothing when |w1 + w2| < 1e-12,
    // else q1 = (q1·w1 + q2·w2) / (w1 + w2) and w1 = w1 + w2.
    static void mergeWeighted(double& w1, WedgeQuadric& q1, double w2, const WedgeQuadric& q2);

    // wedgeId (int32), the quadric, the value count (u64), x and y per value.
    void write(Core::Serializer& serializer) const;
    // Values are read one at a time: a damaged count fails when the stream
    // runs dry.
    void read(Core::Serializer& serializer);
};

template <> struct CornerValueTraits<WedgeQuadric> {
    static WedgeQuadric zero() { return {}; }
    // Same wedge.
    static bool equal(const WedgeQuadric& a, const WedgeQuadric& b) { return a.wedgeId == b.wedgeId; }
    static WedgeQuadric scaled(const WedgeQuadric& a, double factor) { return a.scaled(factor); }
    static WedgeQuadric sum(const WedgeQuadric& a, const WedgeQuadric& b) { return a + b; }
    static void write(Core::Serializer& serializer, const WedgeQuadric& value) { value.write(serializer); }
    static void read(Core::Serializer& serializer, WedgeQuadric& value) { value.read(serializer); }
    // Quadrics are built for the geometry as it stands; they do not move.
    static void transform(WedgeQuadric&, const Geom::Matrix4&) {}
};

} // namespace Ormel::Polygonal
