#pragma once
// Simplification of one tessellation by removing vertices, cheapest first:
// a line vertex by joining its two free edges into one, a surface vertex by
// deleting its fan of polygons and re-triangulating the hole. A removal
// stands only when every validator accepts it; the distance, normal and
// texture-coordinate tolerances are held by the validators through skin
// attributes, while the cost only orders the work. Built on the caller's
// stack for one call.

#include "Geom/Point3.h"

#include <cstdint>
#include <map>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Ormel::Polygonal {

class Edge;
class Element;
class EdgeFilter;
class Polygon;
class Tessellation;
class TessellationAttribute;
class Vertex;

class Decimator {
public:
    // Polygons grouped by hole: one group per hole left by a removal.
    using PolygonGroups = std::vector<std::vector<Polygon*>>;

    enum ConvexityConstraint : std::int32_t {
        REMOVE_CONVEX_ONLY = 0,
        REMOVE_CONCAVE_ONLY = 1,
        REMOVE_BOTH = 2,
    };

    // Asked, in list order, whether a removal may stand.
    class Validator {
    public:
        Validator() = default;
        Validator(const Validator&) = delete;
        Validator& operator=(const Validator&) = delete;
        virtual ~Validator() = default;
        virtual void initialize(Tessellation&) {}
        // A surface removal: the old polygons and the new ones, by hole.
        virtual bool validate(Vertex* vertex, const PolygonGroups& oldGroups, const PolygonGroups& newGroups) {
            return true;
        }
        // A line removal: the free edge that replaces the vertex's two.
        virtual bool validateLine(Vertex* vertex, Edge* newEdge) { return true; }

        // The edge that carries the feature line through a removed vertex,
        // or none; set before every surface check.
        Edge* lineEdge = nullptr;
    };

    // One hole of a removal: its loop, the old polygons on that side and a
    // normal per loop vertex.
    struct Hole {
        std::vector<Vertex*> loop;
        std::vector<Polygon*> oldPolygons;
        std::vector<Geom::Point3> normals;
    };

    // Holes larger than this are refused on a constrained side.
    static constexpr std::int32_t maxConstrainedLoop = 32;
    // The cost that keeps a vertex out of the queue.
    static constexpr double excludedCost = 1e12;
    // Vertices above this valence rank after all others.
    static constexpr std::int32_t valenceClassLimit = 32;

    explicit Decimator(Tessellation& tessellation);
    Decimator(const Decimator&) = delete;
    Decimator& operator=(const Decimator&) = delete;
    virtual ~Decimator();

    // configure, then run; the number of vertices removed. The distances are
    // in model units, the normal tolerance in radians, the texture
    // coordinate tolerance in UV units; a negative normal or texture
    // tolerance disables that constraint, a negative lineic tolerance takes
    // the surfacic one.
    std::uint32_t decimate(double surfacicTolerance, double lineicTolerance, double normalTolerance,
                           double texCoordTolerance, bool releaseConstraintOnSmallArea);
    void configure(double surfacicTolerance, double lineicTolerance, double normalTolerance,
                   double texCoordTolerance, bool releaseConstraintOnSmallArea) {
        configure(surfacicTolerance, lineicTolerance, normalTolerance, texCoordTolerance, REMOVE_BOTH,
                  releaseConstraintOnSmallArea);
    }
    // Validators, skins and feature marks; every vertex becomes a candidate.
    void configure(double surfacicTolerance, double lineicTolerance, double normalTolerance,
                   double texCoordTolerance, ConvexityConstraint mode, bool releaseConstraintOnSmallArea);
    // Passes until one removes nothing; then the validators, skins and
    // marks go. The total count of removals.
    std::uint32_t run();
    std::uint32_t runPass();

    // (cost, valence); the cost is excludedCost for a vertex never to be
    // tried.
    std::pair<double, std::int32_t> vertexCost(Vertex* vertex);
    // Exceptions are logged and refuse the removal.
    bool removeVertex(Vertex* vertex);
    bool removeSurfaceVertex(Vertex* vertex);
    // Whether the vertex may go, and the two far ends of its feature line
    // (both null when it has none).
    bool getFeatureNeighbours(Vertex* vertex, Vertex*& first, Vertex*& second);
    // Two neighbours across a crease through a manifold vertex, or false.
    bool findCreaseNeighbours(Vertex* vertex, Vertex*& first, Vertex*& second);
    void updateNeighbourValences(const std::vector<Vertex*>& neighbours);

    // ---------------------------------------------- hole re-triangulation

    // New polygons for the hole(s) of the vertex (by hole), the old ones by
    // hole and, for a feature vertex, the edge first-second. With both ends
    // null the hole is the vertex's whole ring. False or an exception when
    // the hole cannot be filled; what was made stays listed in newGroups.
    bool remeshHole(Vertex* vertex, PolygonGroups& oldGroups, PolygonGroups& newGroups, Edge*& newFeatureEdge,
                    Vertex* first, Vertex* second);
    // The holes on the sides of the line first-vertex-second.
    // ExceptionPolygonal "invalid configuration for get holes".
    std::vector<Hole> getHoles(Vertex* vertex, Vertex* first, Vertex* second);
    // The attribute values of the old polygons handed on to the new ones.
    void transferAttributes(const std::vector<Polygon*>& oldPolygons, const std::vector<Polygon*>& newPolygons);
    // Old polygons ProcessMark1, new ones ProcessMark2; edges of old
    // polygons: ProcessMark1 on spokes, ProcessMark2 on the rim; unmarked
    // edges of new polygons: ProcessMark1 (new inner edges).
    void markHole(Vertex* vertex, const PolygonGroups& oldGroups, const PolygonGroups& newGroups);
    void unmarkHole(Vertex* vertex, const PolygonGroups& oldGroups, const PolygonGroups& newGroups);
    // A triangle carrying six or more geometric-skin samples keeps at most
    // two per edge, one on each side. ExceptionShouldNotHappen for a
    // polygon that is not a triangle.
    void pruneSkinSamples(Polygon* polygon);

    Tessellation& getTessellation() const { return *tessellation_; }
    const std::vector<Validator*>& getValidators() const { return validators_; }
    const std::vector<TessellationAttribute*>& getSkinAttributes() const { return skins_; }

protected:
    // Called after each removal with the vertex's cost and its support and
    // connectivity codes read before the removal.
    virtual void vertexRemoved(double cost, std::int32_t supportCode, std::int32_t connectivityCode) {}

private:
    // Ordered by element id, then address (ids stored: a key never reads
    // its vertex).
    using VertexKey = std::pair<std::uint32_t, const Vertex*>;
    struct CostEntry {
        double cost = 0;
        std::int32_t valence = 0;
    };
    struct QueueEntry {
        double cost;
        Vertex* vertex;
        std::int32_t valence;
        std::uint32_t id;
        bool operator<(const QueueEntry& other) const;
    };

    static VertexKey keyOf(const Vertex* vertex);
    bool removeLineVertex(Vertex* vertex);
    // One try of a surface removal with the constraint ends (or none).
    bool attemptSurfaceRemoval(Vertex* vertex, Vertex* first, Vertex* second);
    // Removes the elements (cascade included) and remembers the vertices
    // that went, so that their queue entries are known without reading them.
    void destroyElements(const std::vector<Element*>& elements);
    void destroyPolygons(const std::vector<Polygon*>& polygons);
    void cleanUp();

    Tessellation* tessellation_;
    std::map<VertexKey, CostEntry> costs_;
    std::set<QueueEntry> queue_;
    std::vector<Validator*> validators_;
    std::vector<TessellationAttribute*> skins_;
    std::vector<EdgeFilter*> edgeFilters_;
    // Vertices destroyed during the current pass (no vertex is created
    // during a pass, so an address here cannot come back).
    std::unordered_set<const Vertex*> destroyed_;
};

} // namespace Ormel::Polygonal
