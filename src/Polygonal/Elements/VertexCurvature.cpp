// Curvature at a vertex: the estimate from its ring of neighbours and the
// indicator between two of its edges.

#include "Core/Logging/Log.h"
#include "Geom/Curvature.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ormel::Polygonal {

Geom::Point3 Vertex::computeCurvature(Geom::Point3& result, double* first, double* second,
                                      Geom::Point3* firstDirection, Geom::Point3* secondDirection) {
    const std::int32_t code = getConnectivity();
    if (code != Manifold && code != Boundary) {
        Core::printInfo("nman or boundary\n");
        throw ExceptionPolygonal("cannot compute curvature on a non-manifold vertex", "", "", 0);
    }
    const std::vector<Edge*> edges = getOrderedEdges();
    std::vector<Geom::Point3> ring;
    for (Edge* edge : edges)
        ring.push_back(edge->getOtherVertex(this)->position);
    const bool open = !edges.empty() && edges.front()->isBoundary();
    Geom::vertexCurvature(result, position, ring, open, nullptr, nullptr, nullptr, first, second, firstDirection,
                          secondDirection);
    return result;
}

double Vertex::approximateCurvature(Edge* e1, Edge* e2, double* deviation, const Geom::Point3* normal) {
    if (getConnectivity() != Manifold)
        throw ExceptionPolygonal("cannot get curvature approximation on a non-surface vertex", "", "", 0);
    const std::vector<Edge*> edges = getOrderedEdges();
    const auto n = static_cast<std::int64_t>(edges.size());
    const auto f0 = std::find(edges.begin(), edges.end(), e2) - edges.begin();
    const auto g = std::find(edges.begin(), edges.end(), e1) - edges.begin();
    if (f0 == n || g == n)
        throw ExceptionPolygonal("invalid edges", "", "", 0);
    auto away = [this](const Edge* edge) { return edge->getOtherVertex(this)->position - position; };
    double swept = 0;
    Geom::Point3 mean;
    for (std::int64_t f = f0; f != g; f = (f + 1) % n) {
        const Geom::Point3 u1 = away(edges[static_cast<std::size_t>((f + 1) % n)]);
        const Geom::Point3 u2 = away(edges[static_cast<std::size_t>(f)]);
        const double angle = Geom::angleBetween(u1, u2);
        mean = (mean * swept + (u1 + u2) * 0.5 * angle) * (1 / (swept + angle));
        swept += angle;
    }
    const Geom::Point3 d1 = away(e1).normalized();
    const Geom::Point3 d2 = away(e2).normalized();
    if (deviation != nullptr) {
        const Geom::Point3 axisNormal = normal != nullptr ? *normal : d2.cross(d1).normalized();
        const Geom::Point3 bisector = ((d1 + d2) * 0.5).normalized();
        const Geom::Point3 side = bisector.cross(axisNormal).normalized();
        *deviation = Geom::signedAngle(bisector, mean.normalized(), side);
    }
    Geom::Point3 axis = d2.cross(d1);
    const Geom::Point3 reference = normal != nullptr ? *normal : computeNormal();
    if (axis.dot(reference) < 0)
        axis = axis * -1.0;
    double turn = Geom::signedAngle(d2, d1, axis);
    if (turn < 0)
        turn += 2 * std::numbers::pi;
    return (turn - swept) / (swept / 3);
}

} // namespace Ormel::Polygonal
