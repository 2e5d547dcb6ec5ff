#pragma once
// What the quadric decimation asks of the wedges: building them (one
// identifier per fan of polygons around a vertex between feature edges,
// classifying texture seams on the way), accumulating and reading their
// quadrics, gathering the wedges of an edge into one joint quadric, and
// merging and moving them when an edge collapses.

#include "Core/Threads/Mutex.h"
#include "Polygonal/Attributes/Wedges/SeamTracks.h"
#include "Polygonal/Attributes/Wedges/WedgeQuadricAttribute.h"
#include "Polygonal/Attributes/Wedges/WedgeRecords.h"

#include <functional>
#include <map>
#include <vector>

namespace Ormel::Polygonal {

class Edge;
class NormalAttribute;
class Polygon;
class Tessellation;
class TessellationElementAttribute;
class Vertex;

using SeamTracks = std::vector<SeamTrack>;
// (far edge, polygon, wedge identifier at the end vertex, end vertex)
using FarEdgeCheck = std::function<bool(Edge*, Polygon*, std::int32_t, Vertex*)>;

// A new WedgeQuadricAttribute ("WedgeQuadric") giving every corner its wedge
// with a fresh quadric; feature edges are the normal attribute's seams (when
// given), the tracks' seams, and boundary and non-manifold edges. Seam
// vertices and seam corners of each track are marked on the way.
WedgeQuadricAttribute* buildWedgeQuadrics(Tessellation& tessellation, NormalAttribute* normals,
                                          SeamTracks& tracks);

// The wedge identifier of the corner; -1 when the vertex has no wedge
// record.
std::int32_t getWedgeId(const Polygon* polygon, const Vertex* vertex);
// The stored wedge value of the corner (shared by its wedge);
// ExceptionPolygonal "No wedge quadric found on the polygon/vertex" without
// a wedge record.
WedgeQuadric& getWedgeQuadric(const Polygon* polygon, const Vertex* vertex);
// Adds the quadric to the corner's wedge and gives it the values, under the
// lock when one is given (evaluator threads accumulate in parallel).
void addToWedgeQuadric(const Polygon* polygon, const Vertex* vertex, const AttributeQuadric& quadric,
                       const std::vector<Geom::Point2>& values, Core::Mutex* lock);

// Calls the check for the edges around the edge's two ends that a collapse
// would move (the rule is at the definition); false as soon as one check is
// false.
bool checkFarEdgesAroundEdge(Edge* edge, const FarEdgeCheck& check);
// One sample per parameter: position (1 - t)·A + t·B, weighted normals of
// each slot's wedges and their texture coordinates per track.
void sampleEdge(Tessellation& tessellation, const SeamTracks& tracks, Edge* edge,
                const std::vector<WedgeSlot>& slots, const std::vector<double>& parameters, double weight,
                std::vector<EdgeSample>& samples);
// The joint quadric of the edge's wedges over the position and three normal
// components per slot; the slots are appended. The empty quadric when no
// polygon of the edge carries set quadrics at both ends. errorOut (when
// given) receives the sum of the groups' weights.
void gatherEdgeWedges(Quadric& result, Tessellation& tessellation, const SeamTracks& tracks, Edge* edge,
                      std::vector<WedgeSlot>& slots, double* errorOut);
// Before `removed` is collapsed into `kept`: each wedge pair across the edge
// becomes one value carrying the removed vertex's identifier and the sum of
// the two quadrics (each pair merged once); with new values (one list per
// track, by slot), those of the kept wedge's slot.
void mergeWedgeQuadrics(Tessellation& tessellation, WedgeQuadricAttribute* attribute, Vertex* removed,
                        Vertex* kept, std::map<std::int32_t, std::int32_t>& idToIndex,
                        const std::vector<std::vector<Geom::Point2>>& newValues);
// Moves the vertex to the target and gives its corners the slots' normals
// and texture coordinates.
void applyCollapseResult(Tessellation& tessellation, NormalAttribute* normals, const SeamTracks& tracks,
                         Vertex* vertex, const Quadric::Vector& target, const std::vector<WedgeSlot>& slots,
                         const std::vector<std::vector<Geom::Point2>>& newValues);
// The one other seam edge of the attribute around the edge's end (second end
// when asked); none at non-manifold places, with several or without one.
Edge* findOtherSeamEdge(TessellationElementAttribute* attribute, Edge* edge, bool secondEnd);
// The first two seam edges of the attribute at the vertex.
bool findTwoSeamEdges(TessellationElementAttribute* attribute, Vertex* vertex, Edge*& first, Edge*& second);
// Destroys the tessellation's wedge quadrics and clears the seam bits.
void removeWedgeQuadrics(Tessellation& tessellation);

} // namespace Ormel::Polygonal
