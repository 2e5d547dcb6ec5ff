// Corner normals and tangents rebuilt from the geometry: each replaces the
// tessellation's attribute of its kind by a new one.

#include "Geom/Affine.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Conversion/CornerValueRuns.h"
#include "Polygonal/Elements/CornerNormals.h"
#include "Polygonal/Elements/PolygonFans.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <cmath>
#include <utility>
#include <vector>

namespace Ormel::Polygonal {

namespace {

void destroyFirstOfType(Tessellation& mesh, std::int32_t typeCode) {
    if (TessellationAttribute* old = mesh.findAttributeOfExactType(typeCode))
        old->destroyIfRequested(Core::Entity::deletion);
}

bool isFinite(const Geom::Point3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The tangent frame of a corner K with its neighbours L (next) and J
// (previous): the derivatives of the position along u and v, from
//   P(L) - P(K) = du1 dP/du + dv1 dP/dv,  P(J) - P(K) = du2 dP/du + dv2 dP/dv.
// False when the three texture coordinates are aligned.
bool cornerDerivatives(const Geom::Point3& k, const Geom::Point3& l, const Geom::Point3& j, const UVCoords& tk,
                       const UVCoords& tl, const UVCoords& tj, Geom::Point3& dPdu, Geom::Point3& dPdv) {
    const double du1 = tl.getU() - tk.getU();
    const double dv1 = tl.getV() - tk.getV();
    const double du2 = tj.getU() - tk.getU();
    const double dv2 = tj.getV() - tk.getV();
    const double determinant = du1 * dv2 - du2 * dv1;
    if (determinant == 0)
        return false;
    const Geom::Point3 e1 = l - k;
    const Geom::Point3 e2 = j - k;
    dPdu = (e1 * dv2 - e2 * dv1) * (1 / determinant);
    dPdv = (e2 * du1 - e1 * du2) * (1 / determinant);
    return isFinite(dPdu) && isFinite(dPdv);
}

// The unit tangent of a corner, orthogonal to the normal, with its
// handedness: -1 where (normal, tangent, dP/dv) is a left-handed frame, as
// on a mirrored UV island.
Tangent4F cornerTangent(const Geom::Point3& normal, const Geom::Point3& k, const Geom::Point3& l,
                        const Geom::Point3& j, const UVCoords& tk, const UVCoords& tl, const UVCoords& tj) {
    Geom::Point3 dPdu;
    Geom::Point3 dPdv;
    Geom::Point3 tangent;
    double handedness = 1;
    if (cornerDerivatives(k, l, j, tk, tl, tj, dPdu, dPdv)) {
        tangent = dPdu.normalized();
        if (normal.cross(tangent).dot(dPdv) < 0)
            handedness = -1;
    } else {
        // No direction from the layout: any direction in the tangent plane.
        tangent = Geom::Affine::fromOriginAndNormal({0, 0, 0}, normal).xAxis;
    }
    const Geom::Point3 binormal = normal.cross(tangent).normalized();
    tangent = binormal.cross(normal).normalized();
    return {tangent.x, tangent.y, tangent.z, handedness};
}

} // namespace

// Both sweep the mesh vertex by vertex: each vertex's neighbourhood is
// walked once for all its corners, and its values are written as one run in
// the polygon order a corner-by-corner sweep would set them.

TessellationAttribute* Tessellation::createNormals(double sharpAngle, bool weightByArea) {
    if (getPolygons().first() == nullptr)
        return nullptr;
    destroyFirstOfType(*this, TypeCode::NormalAttribute);
    auto* normals = new NormalAttribute(this, "Normal");
    const PolygonFans fans(*this);
    CornerNormals smoothing(fans, false, sharpAngle, weightByArea);
    std::vector<Geom::Point3> computed;
    std::vector<std::pair<Polygon*, NormalizedVector3F>> run;
    fans.forEachVertex([&](Vertex* vertex, const std::vector<PolygonFans::Corner>& fan) {
        smoothing.compute(vertex, fan, computed);
        run.clear();
        for (std::size_t k = 0; k < fan.size(); ++k)
            run.emplace_back(fan[k].polygon, NormalizedVector3F(computed[k]));
        setVertexCornerRun(*normals, vertex, run);
    });
    normals->markModified();
    return normals;
}

TessellationAttribute* Tessellation::createTangents(double sharpAngle, std::int32_t channel) {
    // Both checks come first: a refused call leaves the old tangents.
    if (!hasAttribute(TypeCode::TextureCoordinatesAttribute))
        throw ExceptionPolygonal("the tessellation need texture coordinates to create tangent attribute", "", "", 0);
    const TextureCoordinatesAttribute* uvs = getTextureCoordinatesAttribute(channel);
    if (uvs == nullptr)
        throw ExceptionPolygonal("the tessellation need texture coordinates on channel %d to create tangent attribute",
                                 "", "", 0, channel);
    destroyFirstOfType(*this, TypeCode::TangentAttribute);
    auto* tangents = new TangentAttribute(this, "Tangent");
    const PolygonFans fans(*this);
    CornerNormals smoothing(fans, true, sharpAngle, false);
    std::vector<Geom::Point3> normals;
    std::vector<std::pair<Polygon*, Tangent4F>> run;
    fans.forEachVertex([&](Vertex* k, const std::vector<PolygonFans::Corner>& fan) {
        smoothing.compute(k, fan, normals);
        run.clear();
        for (std::size_t f = 0; f < fan.size(); ++f) {
            Polygon* polygon = fan[f].polygon;
            const std::int32_t n = polygon->edgeCount();
            const std::int32_t e = fan[f].corner;
            Vertex* l = polygon->getVertex((e + 1) % n);
            Vertex* j = polygon->getVertex((e + n - 1) % n);
            run.emplace_back(polygon, cornerTangent(normals[f], k->position, l->position, j->position,
                                                    uvs->getValue(polygon, k), uvs->getValue(polygon, l),
                                                    uvs->getValue(polygon, j)));
        }
        setVertexCornerRun(*tangents, k, run);
    });
    if (!fans.getPolygons().empty())
        tangents->markModified();
    return tangents;
}

} // namespace Ormel::Polygonal
