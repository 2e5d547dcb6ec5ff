#include "Polygonal/Normals/NormalRepair.h"

#include "Geom/PolygonMeasures.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <array>
#include <cstddef>
#include <vector>

namespace Ormel::Polygonal {

namespace {

// Below this length a normal carries no direction worth keeping.
constexpr double nullNormalLength = 0.1;

double repairNormalDot(const Geom::Point3& a, const Geom::Point3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

double repairNormalLength2(const Geom::Point3& a) {
    return repairNormalDot(a, a);
}

// Calls edit(normal of the polygon, vertex normal) for every corner of every
// triangle, then of every quadrangle, on the per-vertex normal array.
template <class Edit> void forEachStaticCornerNormal(StaticMesh& mesh, Edit edit) {
    const std::vector<Geom::Point3>& points = mesh.getVertices();
    std::vector<Geom::Point3>& normals = mesh.editNormals();
    Geom::Point3 polygonNormal;
    for (const StaticMesh::TriangleIndices& triangle : mesh.getTriangles()) {
        Geom::triangleNormal(polygonNormal, points[triangle[0]], points[triangle[1]], points[triangle[2]]);
        for (std::int32_t index : triangle)
            edit(polygonNormal, normals[static_cast<std::size_t>(index)]);
    }
    for (const StaticMesh::QuadrangleIndices& quadrangle : mesh.getQuadrangles()) {
        Geom::quadrangleNormal(polygonNormal, points[quadrangle[0]], points[quadrangle[1]], points[quadrangle[2]],
                               points[quadrangle[3]]);
        for (std::int32_t index : quadrangle)
            edit(polygonNormal, normals[static_cast<std::size_t>(index)]);
    }
}

// The same on the corner values of a normal attribute: edit returns true
// when it changed the value, which is then stored for that corner only.
template <class Edit> void forEachTessellationCornerNormal(Tessellation& tessellation, Edit edit) {
    auto* normals = static_cast<NormalAttribute*>(tessellation.getNormalAttribute());
    if (normals == nullptr)
        return;
    for (Polygon* polygon = tessellation.getPolygons().first(); polygon != nullptr;
         polygon = polygon->getNext()) {
        const Geom::Point3 polygonNormal = polygon->computeNormal();
        const std::int32_t corners = polygon->vertexCount();
        for (std::int32_t corner = 0; corner < corners; ++corner) {
            Geom::Point3 value = normals->getCornerValue(polygon, corner).toPoint3();
            if (edit(polygonNormal, value))
                normals->setCornerValue(polygon, corner, NormalizedVector3F(value));
        }
    }
}

bool orientCornerNormal(const Geom::Point3& polygonNormal, Geom::Point3& normal) {
    if (repairNormalDot(normal, polygonNormal) >= 0)
        return false;
    normal = Geom::Point3(-normal.x, -normal.y, -normal.z);
    return true;
}

bool repairCornerNormal(const Geom::Point3& polygonNormal, Geom::Point3& normal) {
    if (repairNormalLength2(normal) >= nullNormalLength * nullNormalLength)
        return false;
    normal = polygonNormal;
    return true;
}

template <class Edit> void editMeshNormals(Mesh* mesh, Edit edit) {
    if (mesh == nullptr || !mesh->hasNormals())
        return;
    if (mesh->isStatic()) {
        forEachStaticCornerNormal(*static_cast<StaticMesh*>(mesh),
                                  [&edit](const Geom::Point3& polygonNormal, Geom::Point3& normal) {
                                      edit(polygonNormal, normal);
                                  });
        return;
    }
    if (auto* tessellation = dynamic_cast<Tessellation*>(mesh))
        forEachTessellationCornerNormal(*tessellation, edit);
}

} // namespace

void orientNormals(Mesh* mesh) {
    editMeshNormals(mesh, orientCornerNormal);
}

void repairNullNormals(Mesh* mesh) {
    editMeshNormals(mesh, repairCornerNormal);
}

} // namespace Ormel::Polygonal
