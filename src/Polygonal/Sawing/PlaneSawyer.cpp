#include "Polygonal/Sawing/PlaneSawyer.h"

#include "Core/Exception.h"
#include "Geom/AABB.h"
#include "Geom/Plane.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Mesh/Mesh.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <vector>

namespace Ormel::Polygonal {

namespace {

// Signed side of a point: > 0 outside (the normal's side), < 0 inside,
// exactly 0 on the plane.
double planeSideOf(const Geom::Point3& p, const Geom::Point3& origin, const Geom::Point3& normal) {
    return (p - origin).dot(normal);
}

struct PlaneCrossing {
    Edge* edge;
    double t;
    bool firstOutside;
};

} // namespace

void PlaneSawyer::planeInMesh(const Geom::Matrix4& transform, Geom::Point3& origin, Geom::Point3& normal) const {
    if (transform.isIdentity()) {
        origin = origin_;
        normal = normal_.normalized();
        return;
    }
    origin = transform.inverse().transformPoint(origin_);
    // n . (L p + c - o) = (Lᵀ n) . p + n . (c - o): the normal goes through
    // the transposed linear part.
    Geom::Matrix4 transposed;
    transform.transposed(transposed);
    normal = transposed.transformVector(normal_).normalized();
}

std::int32_t PlaneSawyer::classify(Mesh& mesh, const Geom::Matrix4& transform) {
    Geom::Plane plane;
    planeInMesh(transform, plane.origin, plane.normal);
    switch (plane.classifyBox(mesh.getAABB())) {
    case 1:
        return MeshOutside;
    case 2:
        return MeshInside;
    case 0:
        return MeshCrossing;
    default:
        throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
    }
}

void PlaneSawyer::cut() {
    Tessellation& mesh = *mesh_;
    Geom::Point3 origin;
    Geom::Point3 normal;
    planeInMesh(transform_, origin, normal);
    std::vector<PlaneCrossing> crossings;
    for (Edge* edge : mesh.getEdges({})) {
        const double s0 = planeSideOf(edge->getFirstVertex()->position, origin, normal);
        const double s1 = planeSideOf(edge->getSecondVertex()->position, origin, normal);
        if ((s0 > 0 && s1 < 0) || (s0 < 0 && s1 > 0)) {
            crossings.push_back({edge, s0 / (s0 - s1), s0 > 0});
        } else if (s0 != 0 && s1 != 0) {
            if (s0 < 0)
                mark(edge);
        } else if (edge->isFree()) {
            const bool inside = s0 == 0 && s1 == 0 ? mode_ == KeepInside : (s0 == 0 ? s1 < 0 : s0 < 0);
            if (inside)
                mark(edge);
        }
    }
    for (const PlaneCrossing& crossing : crossings) {
        Vertex* first = crossing.edge->getFirstVertex();
        Vertex* second = crossing.edge->getSecondVertex();
        Vertex* middle = crossing.edge->split(crossing.t, nullptr, false);
        mark(middle);
        Edge* insideHalf = crossing.firstOutside ? second->getEdgeTo(middle) : first->getEdgeTo(middle);
        try {
            if (insideHalf == nullptr)
                throw ExceptionPolygonal("unable to cut an edge", "", "", 0);
            mark(insideHalf);
        } catch (const Exception& error) {
            error.log();
        }
    }
    for (Polygon* polygon = mesh.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
        bool inside = mode_ == KeepInside;
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
            Vertex* vertex = polygon->getVertex(i);
            const double side = planeSideOf(vertex->position, origin, normal);
            if (isMarked(vertex) || side == 0)
                continue;
            inside = side < 0;
            break;
        }
        if (inside)
            mark(polygon);
    }
}

} // namespace Ormel::Polygonal
