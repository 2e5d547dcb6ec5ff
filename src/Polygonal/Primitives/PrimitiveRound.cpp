// The capped cylinder and cone along Y: the centres first, then the rim
// vertices one angle at a time, each sector built as soon as its second rim
// step exists, the last one closing onto the first (u = 1 there).

#include "Geom/Angles.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Primitives/PrimitiveCorners.h"
#include "Polygonal/Primitives/PrimitiveCounts.h"
#include "Polygonal/Primitives/PrimitiveMeshBuilder.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <cmath>
#include <vector>

namespace Ormel::Polygonal {

namespace {

const Geom::Point3 down{0, -1, 0};
const Geom::Point3 up{0, 1, 0};

struct Heights {
    double low;
    double high;
};

Heights heightsOf(const Geom::Point3& centre, double height, bool centred) {
    if (centred)
        return {centre.y - height * 0.5, centre.y + height * 0.5};
    return {centre.y, centre.y + height};
}

void requireSides(std::int32_t sides, std::int64_t polygonsPerSide) {
    PrimitiveCounts::requireAtLeast(sides, 2);
    PrimitiveCounts::requirePolygonsWithinLimit(polygonsPerSide * sides, sides);
}

Geom::Point3 rimPoint(const Geom::Point3& centre, double theta, double radius, double y) {
    return {centre.x + std::cos(theta) * radius, y, centre.z + std::sin(theta) * radius};
}

// Caps span [-1, 1]: a rim corner at angle theta gets (cos, sin), the
// centre (0, 0).
void writeCap(const PrimitiveAttributes& attributes, Polygon* cap, Vertex* first, double firstTheta,
              Vertex* second, double secondTheta, Vertex* centreVertex, const Geom::Point3& normal) {
    writeCorner(attributes, cap, first, normal, std::cos(firstTheta), std::sin(firstTheta));
    writeCorner(attributes, cap, second, normal, std::cos(secondTheta), std::sin(secondTheta));
    writeCorner(attributes, cap, centreVertex, normal, 0, 0);
}

// One step per angle i = 0 .. n: `makeRim(theta)` while i < n, then from
// i = 1 on `makeSector` between rim step i - 1 and rim step i mod n.
struct SectorStep {
    std::size_t current;
    std::size_t previous;
    double theta;
    double previousTheta;
};

template <class MakeRim, class MakeSector>
void walkSectors(std::int32_t n, MakeRim makeRim, MakeSector makeSector) {
    for (std::int32_t i = 0; i <= n; ++i) {
        const double theta = i * (Geom::fullTurn / n);
        if (i < n)
            makeRim(theta);
        if (i >= 1)
            makeSector(SectorStep{static_cast<std::size_t>(i % n), static_cast<std::size_t>(i - 1), theta,
                                  (i - 1) * (Geom::fullTurn / n)});
    }
}

} // namespace

void PrimitiveMeshBuilder::createCylinder(Tessellation* tessellation, std::int32_t sides, double radius,
                                          double height, bool normals, bool uvs, bool centred,
                                          const Geom::Point3& centre) {
    requireSides(sides, 3);
    const PrimitiveAttributes attributes = PrimitiveAttributes::acquire(tessellation, normals, uvs, false);
    const auto [y0, y1] = heightsOf(centre, height, centred);
    const std::int32_t n = sides;
    Vertex* bottomCentre = Tessellation::createVertex(tessellation, {centre.x, y0, centre.z});
    Vertex* topCentre = Tessellation::createVertex(tessellation, {centre.x, y1, centre.z});
    std::vector<Vertex*> bottom;
    std::vector<Vertex*> top;
    auto sideNormal = [&](const Vertex* v) {
        return Geom::Point3{v->position.x - centre.x, 0, v->position.z - centre.z}.normalized();
    };
    walkSectors(
        n,
        [&](double theta) {
            bottom.push_back(Tessellation::createVertex(tessellation, rimPoint(centre, theta, radius, y0)));
            top.push_back(Tessellation::createVertex(tessellation, rimPoint(centre, theta, radius, y1)));
        },
        [&](const SectorStep& step) {
            const std::size_t I = step.current;
            const std::size_t previous = step.previous;
            const double u = step.theta / Geom::fullTurn;
            const double previousU = step.previousTheta / Geom::fullTurn;
            Polygon* side = Tessellation::createQuadrangle(tessellation, bottom[I], bottom[previous],
                                                           top[previous], top[I]);
            writeCorner(attributes, side, bottom[I], sideNormal(bottom[I]), u, 0);
            writeCorner(attributes, side, bottom[previous], sideNormal(bottom[previous]), previousU, 0);
            writeCorner(attributes, side, top[previous], sideNormal(top[previous]), previousU, 1);
            writeCorner(attributes, side, top[I], sideNormal(top[I]), u, 1);
            Polygon* bottomCap =
                Tessellation::createTriangle(tessellation, bottom[previous], bottom[I], bottomCentre);
            writeCap(attributes, bottomCap, bottom[previous], step.previousTheta, bottom[I], step.theta,
                     bottomCentre, down);
            Polygon* topCap = Tessellation::createTriangle(tessellation, top[I], top[previous], topCentre);
            writeCap(attributes, topCap, top[I], step.theta, top[previous], step.previousTheta, topCentre,
                     up);
        });
}

void PrimitiveMeshBuilder::createCone(Tessellation* tessellation, std::int32_t sides, double bottomRadius,
                                      double height, bool normals, bool uvs, bool centred,
                                      const Geom::Point3& centre) {
    requireSides(sides, 2);
    const PrimitiveAttributes attributes = PrimitiveAttributes::acquire(tessellation, normals, uvs, false);
    const auto [y0, y1] = heightsOf(centre, height, centred);
    const std::int32_t n = sides;
    Vertex* baseCentre = Tessellation::createVertex(tessellation, {centre.x, y0, centre.z});
    Vertex* apex = Tessellation::createVertex(tessellation, {centre.x, y1, centre.z});
    std::vector<Vertex*> rim;
    // Perpendicular to the slant line, pointing out and up.
    auto slantNormal = [&](const Vertex* v) {
        const Geom::Point3 a = apex->position - v->position;
        const Geom::Point3 d = baseCentre->position - v->position;
        return a.cross(a.cross(d)).normalized();
    };
    walkSectors(
        n,
        [&](double theta) {
            rim.push_back(
                Tessellation::createVertex(tessellation, rimPoint(centre, theta, bottomRadius, y0)));
        },
        [&](const SectorStep& step) {
            const std::size_t I = step.current;
            const std::size_t previous = step.previous;
            const Geom::Point3 normalI = slantNormal(rim[I]);
            const Geom::Point3 normalPrevious = slantNormal(rim[previous]);
            Polygon* side = Tessellation::createTriangle(tessellation, rim[I], rim[previous], apex);
            writeCorner(attributes, side, rim[I], normalI, step.theta / Geom::fullTurn, 0);
            writeCorner(attributes, side, rim[previous], normalPrevious, step.previousTheta / Geom::fullTurn, 0);
            writeCorner(attributes, side, apex, (normalI + normalPrevious).normalized(), 0.5, 1);
            Polygon* base = Tessellation::createTriangle(tessellation, rim[previous], rim[I], baseCentre);
            writeCap(attributes, base, rim[previous], step.previousTheta, rim[I], step.theta, baseCentre,
                     down);
        });
}

} // namespace Ormel::Polygonal
