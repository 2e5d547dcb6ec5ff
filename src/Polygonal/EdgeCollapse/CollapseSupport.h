#pragma once
// Small helpers shared by the collapse pricing and the collapse checks.

#include "Geom/Point2.h"
#include "Polygonal/Attributes/Wedges/WedgeOperations.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Ormel::Polygonal {

class Edge;
class Polygon;
class Vertex;

// Wedge identifier -> index of its collapse wedge: each wedge's identifier
// at the first end, then at the second (when not -1); later wedges win.
std::map<std::int32_t, std::int32_t> collapseWedgeMap(const std::vector<WedgeSlot>& wedges);
// The corner's texture coordinate in the channel, as doubles.
Geom::Point2 cornerUV(const SeamTrack& channel, const Polygon* polygon, const Vertex* vertex);
std::vector<Polygon*> polygonsAround(const Edge* edge);
// Distance from p to the closest point of the segment [a, b].
double distanceToUVSegment(const Geom::Point2& p, const Geom::Point2& a, const Geom::Point2& b);
// The seam edge of the channel that continues `edge` at its first (second)
// end: along a boundary the one other boundary edge of a manifold end,
// elsewhere the channel's own continuation; none when there is not exactly
// one.
Edge* continuingSeamEdge(const SeamTrack& channel, Edge* edge, bool secondEnd);
// The texture coordinate of the far end of the seam edge, read in its first
// polygon whose corner at `end` has the wedge; false when none has.
bool seamFarUV(const SeamTrack& channel, Edge* seamEdge, Vertex* end, std::int32_t wedgeId,
               Geom::Point2& out);

} // namespace Ormel::Polygonal
