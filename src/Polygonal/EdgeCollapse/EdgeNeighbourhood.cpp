#include "Polygonal/EdgeCollapse/EdgeNeighbourhood.h"

#include "Geom/Distances.h"
#include "Geom/ExceptionGeom.h"
#include "Geom/PolygonMeasures.h"
#include "Geom/Projections.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/EdgeCollapse/CollapseSupport.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Ormel::Polygonal {

namespace {

// The polygons around the vertex in Vertex::getPolygons order, without the
// list it returns.
void collectNeighbourCorners(const Vertex* vertex, const Edge* edge, std::vector<NeighbourCorner>& out) {
    out.clear();
    for (const Core::LinkedList<Element*>* spoke = vertex->getIncidentElements(); spoke != nullptr;
         spoke = spoke->next)
        for (const Core::LinkedList<Element*>* node = spoke->value->getIncidentElements(); node != nullptr;
             node = node->next) {
            auto* polygon = static_cast<Polygon*>(node->value);
            if (std::any_of(out.begin(), out.end(),
                            [polygon](const NeighbourCorner& seen) { return seen.polygon == polygon; }))
                continue;
            NeighbourCorner corner;
            corner.polygon = polygon;
            out.push_back(corner);
        }
    for (NeighbourCorner& corner : out) {
        corner.wedgeId = getWedgeId(corner.polygon, vertex);
        corner.triangle = corner.polygon->isTriangle();
        for (std::int32_t i = 0, n = corner.polygon->edgeCount(); i < n && !corner.containsEdge; ++i)
            corner.containsEdge = corner.polygon->getEdge(i) == edge;
    }
}

// Whether some edge of the polygon leaves out the vertex.
bool hasEdgeAwayFrom(const Polygon* polygon, const Vertex* vertex) {
    for (std::int32_t i = 0, n = polygon->edgeCount(); i < n; ++i) {
        const Edge* edge = polygon->getEdge(i);
        if (edge->getFirstVertex() != vertex && edge->getSecondVertex() != vertex)
            return true;
    }
    return false;
}

// Polygon::area of a triangle without the corner list: the smallest of
// the three fans, summed from zero as there.
double neighbourTriangleArea(const Geom::Point3& p0, const Geom::Point3& p1, const Geom::Point3& p2) {
    double best = 0.0 + Geom::triangleArea(p0, p1, p2);
    const double second = 0.0 + Geom::triangleArea(p1, p2, p0);
    if (second < best)
        best = second;
    const double third = 0.0 + Geom::triangleArea(p2, p0, p1);
    if (third < best)
        best = third;
    return best;
}

// The nearest moved triangle found for one end vertex.
struct NeighbourhoodNearest {
    double best = 1e12;
    std::size_t triangle = SIZE_MAX;
};

} // namespace

void EdgeNeighbourhood::gather(Edge* collapsing, const SeamTracks& uvChannels) {
    edge = collapsing;
    a = collapsing->getFirstVertex();
    b = collapsing->getSecondVertex();
    collectNeighbourCorners(a, collapsing, aroundA);
    collectNeighbourCorners(b, collapsing, aroundB);
    channelCount = uvChannels.size();
    moved.clear();
    movedUVs.clear();
    for (Vertex* end : {a, b})
        for (const NeighbourCorner& corner : end == a ? aroundA : aroundB) {
            if (!corner.triangle || corner.containsEdge || !hasEdgeAwayFrom(corner.polygon, end))
                continue;
            Polygon* polygon = corner.polygon;
            MovedTriangle triangle;
            triangle.polygon = polygon;
            triangle.s = end;
            const std::int32_t at = polygon->indexOfVertex(end);
            triangle.r = polygon->getVertex((at + 1) % 3);
            triangle.q = polygon->getVertex((at + 2) % 3);
            triangle.wedgeId = corner.wedgeId;
            const Geom::Point3& p0 = polygon->getVertex(0)->position;
            const Geom::Point3& p1 = polygon->getVertex(1)->position;
            const Geom::Point3& p2 = polygon->getVertex(2)->position;
            Geom::triangleNormal(triangle.oldNormal, p0, p1, p2);
            triangle.area = neighbourTriangleArea(p0, p1, p2);
            moved.push_back(triangle);
            for (const SeamTrack& channel : uvChannels) {
                movedUVs.push_back(cornerUV(channel, polygon, end));
                movedUVs.push_back(cornerUV(channel, polygon, triangle.r));
                movedUVs.push_back(cornerUV(channel, polygon, triangle.q));
            }
        }
    // The seam term of a channel is zero unless an end is a seam vertex or
    // seam corner (of any channel: the term reads the shared bits) or the
    // edge is a seam of the channel.
    const std::uint8_t seamBits = WedgeBits::SeamCorner | WedgeBits::SeamVertex;
    const bool seamEnd = a->hasProcessFlag(seamBits) || b->hasProcessFlag(seamBits);
    seamMatters.assign(uvChannels.size(), 1);
    if (!seamEnd)
        for (std::size_t i = 0; i < uvChannels.size(); ++i)
            seamMatters[i] = uvChannels[i].attribute->isSeam(collapsing) ? 1 : 0;
}

void WedgeIndex::assign(const std::vector<WedgeSlot>& wedges) {
    pairs_.clear();
    auto set = [this](std::int32_t id, std::int32_t index) {
        for (auto& pair : pairs_)
            if (pair.first == id) {
                pair.second = index;
                return;
            }
        pairs_.emplace_back(id, index);
    };
    for (std::size_t i = 0; i < wedges.size(); ++i) {
        if (wedges[i].firstId >= 0)
            set(wedges[i].firstId, static_cast<std::int32_t>(i));
        if (wedges[i].secondId >= 0)
            set(wedges[i].secondId, static_cast<std::int32_t>(i));
    }
}

double neighbourhoodPenalty(const QuadricEvaluator& evaluator, const EdgeNeighbourhood& around,
                            const SeamTracks& uvChannels, const Quadric::Vector& candidate,
                            const std::vector<WedgeSlot>& wedges, const WedgeIndex& wedgeIndex,
                            const WedgeUVs& candidateUVs, double areaFactor) {
    const Geom::Point3 p(candidate(0), candidate(1), candidate(2));

    double seamTerm = 0;
    std::map<std::int32_t, std::int32_t> seamIndex;
    bool seamIndexBuilt = false;
    for (std::size_t i = 0; i < uvChannels.size() && i < candidateUVs.size(); ++i) {
        double term = 0;
        if (around.seamMatters[i] != 0) {
            if (!seamIndexBuilt) {
                seamIndex = collapseWedgeMap(wedges);
                seamIndexBuilt = true;
            }
            const SeamTrack bare{uvChannels[i].attribute, nullptr, nullptr};
            term = evaluator.uvSeamDeviation(bare, around.edge, seamIndex, candidateUVs[i], areaFactor);
        }
        seamTerm += term * evaluator.UVSeamWeight;
    }

    bool fold = false;
    double qMin = 1.0;
    double total = 0;
    double normalTerm = 0;
    NeighbourhoodNearest nearest[2];
    for (std::size_t k = 0; k < around.moved.size(); ++k) {
        const MovedTriangle& triangle = around.moved[k];
        const std::size_t index = wedgeIndex.of(triangle.wedgeId);
        for (std::size_t i = 0; i < uvChannels.size() && !fold; ++i) {
            if (i >= candidateUVs.size() || index >= candidateUVs[i].size())
                continue;
            const Geom::Point2 f = candidateUVs[i][index];
            const Geom::Point2* uvs = around.uvsOf(k, i);
            const Geom::Point2& old = uvs[0];
            const Geom::Point2& uvR = uvs[1];
            const Geom::Point2& uvQ = uvs[2];
            fold = Geom::isCounterClockwise2D(uvR - f, uvQ - f) !=
                   Geom::isCounterClockwise2D(uvR - old, uvQ - old);
        }
        const Geom::Point3& r = triangle.r->position;
        const Geom::Point3& q = triangle.q->position;
        if (triangle.oldNormal.squaredLength() >= 1e-12) {
            Geom::Point3 newNormal;
            Geom::triangleNormal(newNormal, p, r, q);
            const double agreement = (triangle.oldNormal.dot(newNormal) + 1) * 0.5;
            const double w = triangle.area;
            if (std::fabs(total + w) >= 1e-12) {
                normalTerm = (w / std::max(agreement, 0.001) + total * normalTerm) / (total + w);
                total += w;
            }
        }
        qMin = std::min(qMin, QuadricEvaluator::triangleQuality(p, r, q));
        if (!uvChannels.empty()) {
            NeighbourhoodNearest& slot = nearest[triangle.s == around.a ? 0 : 1];
            Geom::Point3 x;
            Geom::closestPointOnTriangle(x, triangle.s->position, p, r, q);
            const double d = (x - p).squaredLength();
            if (d < slot.best)
                slot = {d, k};
        }
    }
    // No weighed corner (an isolated piece): the quadric cost stands as it is.
    if (total == 0)
        normalTerm = 1;

    double uvDrift = 0;
    for (int end = 0; end < 2 && !uvChannels.empty(); ++end) {
        const NeighbourhoodNearest& found = nearest[end];
        if (found.triangle == SIZE_MAX)
            continue;
        const MovedTriangle& triangle = around.moved[found.triangle];
        const std::size_t index = wedgeIndex.of(triangle.wedgeId);
        double sigma = 0, tau = 0;
        Geom::Point3 x;
        Geom::closestPointOnTriangle(x, triangle.s->position, p, triangle.r->position, triangle.q->position,
                                     &sigma, &tau);
        for (std::size_t i = 0; i < uvChannels.size() && i < candidateUVs.size(); ++i) {
            if (index >= candidateUVs[i].size())
                continue;
            const Geom::Point2* uvs = around.uvsOf(found.triangle, i);
            const Geom::Point2 u = candidateUVs[i][index] * (1 - sigma - tau) + uvs[1] * sigma + uvs[2] * tau;
            uvDrift = std::max(uvDrift, (u - uvs[0]).length());
        }
    }
    const double foldFactor = fold ? 1 + evaluator.UVWeight : 1.0;
    return (2 - qMin) * normalTerm * foldFactor * (1 + seamTerm) * (1 + uvDrift * evaluator.UVWeight);
}

void placeNeighbourhoodUVs(const EdgeNeighbourhood& around, const SeamTracks& uvChannels,
                           const std::vector<WedgeSlot>& slots, const Geom::Point3& position, WedgeUVs& out) {
    out.resize(uvChannels.size());
    for (std::vector<Geom::Point2>& channel : out)
        channel.resize(slots.size());
    for (std::size_t k = 0; k < slots.size(); ++k) {
        const WedgeSlot& slot = slots[k];
        Polygon* nearest = nullptr;
        double best = 1e12;
        auto consider = [&](const NeighbourCorner& corner) {
            if (!corner.triangle)
                return;
            Polygon* polygon = corner.polygon;
            Geom::Point3 closest;
            Geom::closestPointOnTriangle(closest, position, polygon->getVertex(0)->position,
                                         polygon->getVertex(1)->position, polygon->getVertex(2)->position);
            const double d = (closest - position).squaredLength();
            if (d < best) {
                best = d;
                nearest = polygon;
            }
        };
        for (const NeighbourCorner& corner : around.aroundA)
            if (corner.wedgeId == slot.firstId)
                consider(corner);
        for (const NeighbourCorner& corner : around.aroundB)
            if (corner.wedgeId == slot.secondId && !corner.containsEdge)
                consider(corner);
        if (nearest != nullptr) {
            const Geom::Point3& p0 = nearest->getVertex(0)->position;
            const Geom::Point3& p1 = nearest->getVertex(1)->position;
            const Geom::Point3& p2 = nearest->getVertex(2)->position;
            double u = 0, v = 0;
            Geom::Point3 projected;
            try {
                Geom::projectOnTrianglePlane(projected, position, p0, p1, p2, &u, &v);
            } catch (const Geom::ExceptionGeom&) {
                Geom::closestPointOnTriangle(projected, position, p0, p1, p2, &u, &v);
            }
            const double w0 = 1 - u - v;
            for (std::size_t m = 0; m < uvChannels.size(); ++m) {
                const TextureCoordinatesAttribute* attribute = uvChannels[m].attribute;
                const UVCoords c0 = attribute->getValueOrZero(nearest, nearest->getVertex(0));
                const UVCoords c1 = attribute->getValueOrZero(nearest, nearest->getVertex(1));
                const UVCoords c2 = attribute->getValueOrZero(nearest, nearest->getVertex(2));
                out[m][k] = {w0 * c0.u + u * c1.u + v * c2.u, w0 * c0.v + u * c1.v + v * c2.v};
            }
            continue;
        }
        double s = 0;
        const bool onLine = slot.firstId != -1 && slot.secondId != -1;
        if (onLine) {
            Geom::Point3 projected;
            Geom::projectOnLine(projected, position, around.a->position, around.b->position, &s);
        }
        for (std::size_t m = 0; m < uvChannels.size(); ++m) {
            const Geom::Point2 uvA =
                slot.firstId != -1 && m < slot.firstValues.size() ? slot.firstValues[m] : Geom::Point2();
            const Geom::Point2 uvB =
                slot.secondId != -1 && m < slot.secondValues.size() ? slot.secondValues[m] : Geom::Point2();
            if (slot.secondId == -1)
                out[m][k] = uvA;
            else if (slot.firstId == -1)
                out[m][k] = uvB;
            else
                out[m][k] = {(1 - s) * uvA.x + s * uvB.x, (1 - s) * uvA.y + s * uvB.y};
        }
    }
}

void sampleNeighbourhood(const EdgeNeighbourhood& around, const SeamTracks& uvChannels,
                         const std::vector<WedgeSlot>& slots, double weight, EdgeSample* samples) {
    Vertex* a = around.a;
    Vertex* b = around.b;
    // Wedge identifier -> the last polygon met with it, the second end's
    // polygons first.
    thread_local std::vector<std::pair<std::int32_t, Polygon*>> byWedge;
    byWedge.clear();
    for (const std::vector<NeighbourCorner>* corners : {&around.aroundB, &around.aroundA})
        for (const NeighbourCorner& corner : *corners) {
            auto found = std::find_if(byWedge.begin(), byWedge.end(),
                                      [&corner](const std::pair<std::int32_t, Polygon*>& entry) {
                                          return entry.first == corner.wedgeId;
                                      });
            if (found != byWedge.end())
                found->second = corner.polygon;
            else
                byWedge.emplace_back(corner.wedgeId, corner.polygon);
        }
    auto find = [](std::int32_t id) -> Polygon* {
        for (const auto& [wedgeId, polygon] : byWedge)
            if (wedgeId == id)
                return polygon;
        return nullptr;
    };

    const auto size = static_cast<Eigen::Index>(3 * slots.size() + 3);
    const double parameters[3] = {0.0, 0.5, 1.0};
    for (int j = 0; j < 3; ++j) {
        EdgeSample& sample = samples[j];
        const double t = parameters[j];
        sample.t = t;
        sample.error = -1;
        sample.vector.setZero(size);
        const Geom::Point3 at = a->position * (1 - t) + b->position * t;
        sample.vector(0) = at.x;
        sample.vector(1) = at.y;
        sample.vector(2) = at.z;
        sample.channels.resize(uvChannels.size());
        for (std::vector<Geom::Point2>& channel : sample.channels)
            channel.clear();
    }
    thread_local std::vector<UVCoords> firstUVs, secondUVs;
    for (const WedgeSlot& slot : slots) {
        Polygon* p1 = find(slot.firstId);
        Polygon* p2 = find(slot.secondId);
        Polygon* one = p1 != nullptr ? p1 : p2;
        Vertex* oneEnd = p1 != nullptr ? a : b;
        Geom::Point3 n1, n2;
        firstUVs.assign(uvChannels.size(), UVCoords());
        secondUVs.assign(uvChannels.size(), UVCoords());
        if (p1 != nullptr && p2 != nullptr) {
            n1 = p1->getVertexNormal(a, true, 0.7, false);
            n2 = p2->getVertexNormal(b, true, 0.7, false);
            for (std::size_t k = 0; k < uvChannels.size(); ++k) {
                firstUVs[k] = uvChannels[k].attribute->getValueOrZero(p1, a);
                secondUVs[k] = uvChannels[k].attribute->getValueOrZero(p2, b);
            }
        } else if (one != nullptr) {
            n1 = one->getVertexNormal(oneEnd, true, 0.7, false) * weight;
            for (std::size_t k = 0; k < uvChannels.size(); ++k)
                firstUVs[k] = uvChannels[k].attribute->getValueOrZero(one, oneEnd);
        }
        for (int j = 0; j < 3; ++j) {
            EdgeSample& sample = samples[j];
            const double t = sample.t;
            Geom::Point3 normal;
            if (p1 != nullptr && p2 != nullptr) {
                normal = (n1 * (1 - t) + n2 * t) * weight;
                for (std::size_t k = 0; k < uvChannels.size(); ++k) {
                    const UVCoords& c1 = firstUVs[k];
                    const UVCoords& c2 = secondUVs[k];
                    sample.channels[k].emplace_back((1 - t) * c1.u + t * c2.u, (1 - t) * c1.v + t * c2.v);
                }
            } else if (one != nullptr) {
                normal = n1;
                for (std::size_t k = 0; k < uvChannels.size(); ++k)
                    sample.channels[k].emplace_back(firstUVs[k].u, firstUVs[k].v);
            } else {
                for (std::size_t k = 0; k < uvChannels.size(); ++k)
                    sample.channels[k].emplace_back();
            }
            if (one != nullptr) {
                const auto offset = static_cast<Eigen::Index>(slot.offset);
                if (offset >= 3 && offset + 2 < sample.vector.size()) {
                    sample.vector(offset) = normal.x;
                    sample.vector(offset + 1) = normal.y;
                    sample.vector(offset + 2) = normal.z;
                }
            }
        }
    }
}

} // namespace Ormel::Polygonal
