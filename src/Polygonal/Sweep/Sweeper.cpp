#include "Polygonal/Sweep/Sweeper.h"

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Geom/Affine.h"
#include "Geom/Matrix4.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Primitives/PrimitiveAttributes.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Ormel::Polygonal {

bool SweepIdOrder::operator()(const Element* a, const Element* b) const {
    return a->getId() < b->getId();
}

namespace {

constexpr double sweepFullTurn = 2 * M_PI;

Geom::Point3 sweepUnit(const Geom::Point3& v) {
    return v.normalized();
}

// The direction from the line through `origin` along `axis` to `p`.
Geom::Point3 sweepRadialDirection(const Geom::Point3& p, const Geom::Point3& origin, const Geom::Point3& axis) {
    const double squared = axis.squaredLength();
    const double t = squared > 0 ? (p - origin).dot(axis) / squared : 0;
    return sweepUnit(p - (origin + axis * t));
}

double sweepMitreStretch(double halfAngle) {
    const double c = std::cos(halfAngle);
    return c > 1 / Sweeper::maxMitreStretch ? 1 / c : Sweeper::maxMitreStretch;
}

} // namespace

// ---------------------------------------------------------------- joints

Sweeper::Joint::Joint(Tessellation* mesh, Vertex* vertex, std::int32_t sides, double radius)
    : mesh_(mesh), vertex_(vertex), sides_(sides), radius_(radius) {
    std::vector<Edge*> edges;
    for (Element* element : vertex->getIncidentElementVector())
        edges.push_back(static_cast<Edge*>(element));
    if (edges.empty())
        throw Exception("There is a free vertex attach to an edge", "", "", 0);
    if (edges.size() == 2) {
        makeBend(edges[0], edges[1]);
    } else if (edges.size() == 3) {
        makeJunction(edges[0], edges[1], edges[2]);
    } else {
        for (Edge* edge : edges)
            rings_[edge] = makeCircle(vertex->position, edge->getVector(true));
    }
}

const Sweeper::Ring& Sweeper::Joint::getRing(Edge* edge) const {
    const auto found = rings_.find(edge);
    if (found == rings_.end())
        throw Exception("This edge is not in this joint", "", "", 0);
    return found->second;
}

Vertex* Sweeper::Joint::newRingVertex(const Geom::Point3& position) {
    return Tessellation::createVertex(mesh_, position);
}

Sweeper::Ring Sweeper::Joint::makeCircle(const Geom::Point3& centre, const Geom::Point3& direction) {
    const Geom::Affine frame = Geom::Affine::fromOriginAndNormal(centre, sweepUnit(direction));
    Ring ring;
    for (std::int32_t i = 0; i < sides_; ++i) {
        const double theta = i * sweepFullTurn / sides_;
        ring.push_back(newRingVertex(centre + frame.xAxis * (radius_ * std::cos(theta)) +
                                     frame.yAxis * (radius_ * std::sin(theta))));
    }
    return ring;
}

void Sweeper::Joint::makeBend(Edge* e1, Edge* e2) {
    Vertex* p = vertex_;
    Vertex* prev;
    Vertex* next;
    if (e1->getSecondVertex() == p && e2->getFirstVertex() == p) {
        prev = e1->getFirstVertex();
        next = e2->getSecondVertex();
    } else if (e1->getFirstVertex() == p && e2->getSecondVertex() == p) {
        prev = e2->getFirstVertex();
        next = e1->getSecondVertex();
    } else if (e1->getFirstVertex() == p && e2->getFirstVertex() == p) {
        prev = e1->getSecondVertex();
        next = e2->getSecondVertex();
    } else {
        prev = e1->getFirstVertex();
        next = e2->getFirstVertex();
    }
    const Geom::Point3 a = sweepUnit(p->position - prev->position);
    const Geom::Point3 b = sweepUnit(next->position - p->position);
    Ring ring;
    if (std::abs(std::abs(a.dot(b)) - 1) <= 1e-12) {
        ring = makeCircle(p->position, p->position - prev->position);
    } else {
        const Geom::Point3 x = sweepUnit((sweepUnit(next->position - p->position) + sweepUnit(prev->position - p->position)) / 2);
        const Geom::Point3 z = sweepUnit((a + b) / 2);
        const Geom::Point3 y = z.cross(x);
        const double bend = Geom::angleBetween(p->position - prev->position, next->position - p->position);
        const double stretch = sweepMitreStretch(bend / 2);
        for (std::int32_t i = 0; i < sides_; ++i) {
            const double theta = i * sweepFullTurn / sides_;
            ring.push_back(newRingVertex(p->position + x * (radius_ * std::cos(theta) * stretch) +
                                         y * (radius_ * std::sin(theta))));
        }
    }
    rings_[e1] = ring;
    rings_[e2] = ring;
}

Sweeper::Ring Sweeper::Joint::makeHalfRing(const Geom::Point3& axis, const Geom::Point3& planeNormal, bool flip,
                                           Vertex* firstApex, Vertex* secondApex, double halfAngle,
                                           double startAngle) {
    const Geom::Point3 x = axis.cross(planeNormal) * (flip ? -1.0 : 1.0);
    const Geom::Point3& y = axis;
    const double stretch = sweepMitreStretch(halfAngle);
    Ring ring{firstApex};
    const std::int32_t half = (sides_ + 1) / 2;
    for (std::int32_t i = 1; i <= half - 1; ++i) {
        const double theta = startAngle + i * sweepFullTurn / sides_;
        ring.push_back(newRingVertex(vertex_->position + x * (radius_ * std::cos(theta) * stretch) +
                                     y * (radius_ * std::sin(theta))));
    }
    ring.push_back(secondApex);
    return ring;
}

Sweeper::Ring Sweeper::Joint::joinHalfRings(const Ring& x, const Ring& y, bool endFlag, bool orientation) const {
    const Ring& first = endFlag == orientation ? x : y;
    const Ring& second = endFlag == orientation ? y : x;
    const std::int32_t half = (sides_ + 1) / 2;
    Ring ring(first.begin(), first.begin() + half);
    for (std::int32_t index = half - sides_ % 2; index >= 1; --index)
        ring.push_back(second[static_cast<std::size_t>(index)]);
    return ring;
}

void Sweeper::Joint::makeJunction(Edge* e0, Edge* e1, Edge* e2) {
    const Geom::Point3 p = vertex_->position;
    const std::array<Edge*, 3> edges{e0, e1, e2};
    std::array<Geom::Point3, 3> far;
    std::array<Geom::Point3, 3> d;
    std::array<Geom::Point3, 3> e;
    std::array<bool, 3> endFlag;
    for (std::size_t k = 0; k < 3; ++k) {
        far[k] = edges[k]->getOtherVertex(vertex_)->position;
        d[k] = far[k] - p;
        e[k] = sweepUnit(d[k]);
        endFlag[k] = edges[k]->getSecondVertex() == vertex_;
    }
    const auto next = [](std::size_t k) { return (k + 1) % 3; };
    const auto previous = [](std::size_t k) { return (k + 2) % 3; };
    const double s = e[0].cross(e[1]).dot(e[2]);
    std::array<Ring, 3> halves;
    bool orientation = true;
    if (std::abs(s) < 0.1) {
        Geom::Point3 n = e[1].cross(e[0]);
        for (const Geom::Point3& candidate : {e[2].cross(e[1]), e[0].cross(e[2])})
            if (candidate.length() > n.length())
                n = candidate;
        n = sweepUnit(n);
        std::array<double, 3> alpha;
        int negative = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            alpha[k] = Geom::signedAngle(d[k] * -1.0, d[next(k)], n) / 2;
            negative += alpha[k] < -1e-12 ? 1 : 0;
        }
        orientation = negative >= 2;
        Vertex* upper = newRingVertex(p + n * radius_);
        Vertex* lower = newRingVertex(p - n * radius_);
        for (std::size_t k = 0; k < 3; ++k) {
            const Geom::Point3 m = sweepUnit((e[next(k)] + sweepUnit(d[k] * -1.0)) / 2);
            halves[k] = makeHalfRing(n, m, orientation, lower, upper, alpha[k], -M_PI / 2);
        }
    } else {
        const Geom::Point3 n = sweepUnit(e[0].cross(e[1]) + e[1].cross(e[2]) + e[2].cross(e[0]));
        const double delta = Geom::angleBetween(p - far[0], d[1]);
        const double gamma = Geom::angleBetween(e[0].cross(e[1]), n);
        const double sinG = std::sin(gamma);
        const double cosG = std::cos(gamma);
        const double cosD = std::max(std::cos(delta / 2), 1 / maxMitreStretch);
        const double apex = radius_ * std::sqrt(sinG * sinG / (cosD * cosD) + cosG * cosG);
        Vertex* upper = newRingVertex(p + n * apex);
        Vertex* lower = newRingVertex(p - n * apex);
        for (std::size_t k = 0; k < 3; ++k) {
            const Geom::Point3 toHere = p - far[k];
            const Geom::Point3 c = sweepUnit(e[k].cross(e[next(k)]));
            const Geom::Point3 m = sweepUnit((sweepUnit(d[next(k)]) + sweepUnit(toHere)) / 2);
            const double alpha = Geom::angleBetween(toHere, d[next(k)]) / 2;
            const bool forward = Geom::signedAngle(toHere, d[next(k)], n) >= -1e-12;
            const Geom::Point3 axis = forward ? c * -1.0 : c;
            const Geom::Point3 plane = forward ? m * -1.0 : m;
            const bool flip = !forward;
            // N in the half ring's frame gives where the ring starts.
            const Geom::Point3 x = axis.cross(plane) * (flip ? -1.0 : 1.0);
            Geom::Matrix4 frame;
            for (int r = 0; r < 3; ++r) {
                frame(r, 0) = r == 0 ? x.x : r == 1 ? x.y : x.z;
                frame(r, 1) = r == 0 ? axis.x : r == 1 ? axis.y : axis.z;
                frame(r, 2) = r == 0 ? plane.x : r == 1 ? plane.y : plane.z;
            }
            const Geom::Point3 local = frame.inverse().transformVector(n);
            const double lx = std::clamp(local.x, -1.0, 1.0);
            const double start = local.y > 1e-12 ? std::acos(lx) - M_PI : sweepFullTurn - std::acos(lx);
            halves[k] = makeHalfRing(axis, plane, flip, lower, upper, alpha, start);
        }
    }
    for (std::size_t k = 0; k < 3; ++k)
        rings_[edges[k]] = joinHalfRings(halves[previous(k)], halves[k], endFlag[k], orientation);
    // With an odd side count no ring holds the second apex (the gap
    // triangle closes the tube there): it would stay behind as a vertex
    // of nothing.
    if (sides_ % 2 == 1)
        halves[0].back()->remove(nullptr, true);
}

// ---------------------------------------------------------------- sweeper

Sweeper::~Sweeper() = default;

void Sweeper::sweep() {
    if (sides < 3 || sides > 1024)
        throw ExceptionPolygonal("sweep sides must lie between 3 and 1024 (%d given)", "", "", 0, sides);
    if (!(radius > 0))
        throw ExceptionPolygonal("sweep radius must be positive (%g given)", "", "", 0, radius);
    tessellation_.lockChanges();
    try {
        for (FreeEdge* edge : tessellation_.getFreeEdgeVector()) {
            const Ring a = getRing(edge->getFirstVertex(), edge);
            Ring b = getRing(edge->getSecondVertex(), edge);
            const Geom::Point3 origin = edge->getFirstVertex()->position;
            const Geom::Point3 axis = edge->getSecondVertex()->position - origin;
            const Geom::Point3 reference = sweepRadialDirection(a[0]->position, origin, axis);
            std::size_t best = 0;
            double bestDot = -1;
            for (std::size_t i = 0; i < b.size(); ++i) {
                const double dot = sweepRadialDirection(b[i]->position, origin, axis).dot(reference);
                if (dot > bestDot) {
                    bestDot = dot;
                    best = i;
                }
            }
            if (best > 0) {
                Core::printDebug("suppression\n");
                std::rotate(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(best), b.end());
            }
            buildSegment(a, b, edge);
        }
    } catch (...) {
        tessellation_.unlockChanges();
        throw;
    }
    tessellation_.unlockChanges();
}

Sweeper::Ring Sweeper::getRing(Vertex* vertex, Edge* edge) {
    auto found = joints_.find(vertex);
    if (found == joints_.end()) {
        found = joints_.emplace(vertex, std::make_unique<Joint>(&tessellation_, vertex, sides, radius)).first;
        if (sides % 2 == 1 && found->second->getRings().size() == 3)
            closeJunctionGap(vertex, *found->second);
    }
    return found->second->getRing(edge);
}

void Sweeper::closeJunctionGap(Vertex* vertex, const Joint& joint) {
    std::vector<Vertex*> corners;
    for (const auto& [edge, ring] : joint.getRings()) {
        const std::size_t index = static_cast<std::size_t>(sides / 2) + (edge->getSecondVertex() == vertex ? 1 : 0);
        corners.push_back(ring[index % ring.size()]);
    }
    const Geom::Point3 p = vertex->position;
    Vertex* a0 = corners[0];
    Vertex* a1 = corners[1];
    Vertex* a2 = corners[2];
    const bool facesAway = (a1->position - a0->position).cross(a2->position - a0->position).dot(p - a0->position) < 0;
    Polygon* gap = facesAway ? static_cast<Polygon*>(Tessellation::createTriangle(&tessellation_, a0, a1, a2))
                             : Tessellation::createTriangle(&tessellation_, a2, a1, a0);
    if (!createNormals)
        return;
    NormalAttribute* normals = PrimitiveAttributes::acquire(&tessellation_, true, false, false).normals;
    for (std::int32_t corner = 0; corner < 3; ++corner) {
        Vertex* v = gap->getVertex(corner);
        normals->setValue(gap, v, NormalizedVector3F(sweepUnit(v->position - p)));
    }
}

void Sweeper::buildSegment(const Ring& a, const Ring& b, Edge* edge) {
    const PrimitiveAttributes attributes = PrimitiveAttributes::acquire(&tessellation_, true, true, false);
    Vertex* s = edge->getFirstVertex();
    Vertex* t = edge->getSecondVertex();
    const Geom::Point3 axis = t->position - s->position;
    const bool radialAtS = s->isNonManifold();
    const bool radialAtT = t->isNonManifold();
    const auto normalOf = [&](Vertex* p, bool onA) {
        const bool radial = onA ? radialAtS : radialAtT;
        if (radial)
            return sweepRadialDirection(p->position, s->position, axis);
        return sweepUnit(p->position - (onA ? s : t)->position);
    };
    const std::size_t n = a.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        Polygon* t1 = Tessellation::createTriangle(&tessellation_, a[i], a[j], b[i]);
        Polygon* t2 = Tessellation::createTriangle(&tessellation_, a[j], b[j], b[i]);
        if (createNormals) {
            NormalAttribute* normals = attributes.normals;
            normals->setValue(t1, a[i], NormalizedVector3F(normalOf(a[i], true)));
            normals->setValue(t1, a[j], NormalizedVector3F(normalOf(a[j], true)));
            normals->setValue(t1, b[i], NormalizedVector3F(normalOf(b[i], false)));
            normals->setValue(t2, a[j], NormalizedVector3F(normalOf(a[j], true)));
            normals->setValue(t2, b[i], NormalizedVector3F(normalOf(b[i], false)));
            normals->setValue(t2, b[j], NormalizedVector3F(normalOf(b[j], false)));
        }
        if (generateUV) {
            TextureCoordinatesAttribute* uvs = attributes.uvs;
            const double u0 = sweepFullTurn * double(i) / double(n);
            const double u1 = sweepFullTurn * double(i + 1) / double(n);
            uvs->setValue(t1, a[i], UVCoords(u0, 0));
            uvs->setValue(t1, a[j], UVCoords(u1, 0));
            uvs->setValue(t1, b[i], UVCoords(u0, 1));
            uvs->setValue(t2, a[j], UVCoords(u1, 0));
            uvs->setValue(t2, b[i], UVCoords(u0, 1));
            uvs->setValue(t2, b[j], UVCoords(u1, 1));
        }
    }
}

} // namespace Ormel::Polygonal
