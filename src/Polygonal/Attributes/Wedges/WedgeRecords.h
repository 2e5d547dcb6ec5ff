#pragma once
// The working records of an edge collapse evaluation: the wedges met at the
// two ends of an edge (groups), their place in the joint quadric (slots) and
// the samples taken along the edge.

#include "Geom/Point2.h"
#include "Polygonal/Attributes/Quadrics/AttributeQuadric.h"

#include <cstdint>
#include <vector>

namespace Ormel::Polygonal {

// A point along an edge: position, then three normal components per slot,
// and the texture coordinates per tracked channel.
struct EdgeSample {
    double t = 0;
    double error = -1;
    Quadric::Vector vector;
    std::vector<std::vector<Geom::Point2>> channels;
};

// One wedge pair across an edge (an identifier is -1 where the group has no
// wedge at that end).
struct WedgeGroup {
    AttributeQuadric quadric;
    std::int32_t firstId = -1;
    std::int32_t secondId = -1;
    std::vector<Geom::Point2> firstValues;
    std::vector<Geom::Point2> secondValues;
};

// A group's place in the joint quadric: offset is the index of its first
// normal component.
struct WedgeSlot {
    std::int32_t firstId = -1;
    std::int32_t secondId = -1;
    std::int32_t offset = 0;
    std::vector<Geom::Point2> firstValues;
    std::vector<Geom::Point2> secondValues;
};

} // namespace Ormel::Polygonal
