// The sphere: two poles, then S rings of B - 1 vertices from south to
// north; each sector is built as soon as its second ring exists, the last
// one closing onto ring 0 (whose corners there carry u = 1).

#include "Geom/Angles.h"
#include "Core/Exception.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Primitives/PrimitiveCorners.h"
#include "Polygonal/Primitives/PrimitiveCounts.h"
#include "Polygonal/Primitives/PrimitiveMeshBuilder.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <cmath>
#include <vector>

namespace Ormel::Polygonal {

namespace {

constexpr double pi = 3.141592653589793;
constexpr double halfPi = 1.5707963267948966;
// u grows with the angle about Y and v towards the north pole: with the
// outward normal, the layout is left-handed.
constexpr double sphereHandedness = -1.0;

struct SphereCorner {
    Vertex* vertex;
    double u;
    double v;
    Geom::Point3 tangent;
};

} // namespace

PrimitiveMeshBuilder::~PrimitiveMeshBuilder() {
    if (tessellation != nullptr && !keepTessellation)
        tessellation->destroyIfRequested(Core::Entity::DestroyRequest{true, true, true});
}

void PrimitiveMeshBuilder::createSphere(std::int32_t sectors, std::int32_t bands, double radius, bool normals,
                                        bool uvs, bool tangents, const Geom::Point3& centre) {
    PrimitiveCounts::requireAtLeast(sectors, 2);
    PrimitiveCounts::requireAtLeast(bands, 2);
    PrimitiveCounts::requirePolygonsWithinLimit(static_cast<std::int64_t>(sectors) * bands, sectors);
    if (!keepTessellation)
        throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
    const PrimitiveAttributes attributes = PrimitiveAttributes::acquire(tessellation, normals, uvs, tangents);
    const std::int32_t S = sectors;
    const std::int32_t B = bands;
    Vertex* south = Tessellation::createVertex(tessellation, centre + Geom::Point3{0, -radius, 0});
    Vertex* north = Tessellation::createVertex(tessellation, centre + Geom::Point3{0, radius, 0});
    std::vector<std::vector<Vertex*>> rings(static_cast<std::size_t>(S));
    auto ringTangent = [](double theta) {
        return Geom::Point3{-std::sin(theta), 0, std::cos(theta)}.normalized();
    };
    auto write = [&](Polygon* polygon, const SphereCorner& corner) {
        writeCorner(attributes, polygon, corner.vertex, (corner.vertex->position - centre).normalized(),
                    corner.u, corner.v);
        writeTangent(attributes, polygon, corner.vertex, corner.tangent, sphereHandedness);
    };
    for (std::int32_t i = 0; i <= S; ++i) {
        if (i < S) {
            const double theta = (Geom::fullTurn / S) * i;
            auto& ring = rings[static_cast<std::size_t>(i)];
            for (std::int32_t j = 1; j <= B - 1; ++j) {
                const double phi = (pi / B) * j - halfPi;
                ring.push_back(Tessellation::createVertex(
                    tessellation,
                    centre + Geom::Point3{std::cos(theta) * std::cos(phi) * radius, std::sin(phi) * radius,
                                          std::sin(theta) * std::cos(phi) * radius}));
            }
        }
        if (i < 1)
            continue;
        const auto& P = rings[static_cast<std::size_t>(i - 1)];
        const auto& C = rings[static_cast<std::size_t>(i % S)];
        const double uC = static_cast<double>(i) / S;
        const double uP = static_cast<double>(i - 1) / S;
        const Geom::Point3 tC = ringTangent((Geom::fullTurn / S) * (i % S));
        const Geom::Point3 tP = ringTangent((Geom::fullTurn / S) * (i - 1));
        auto onC = [&](std::int32_t m) {
            return SphereCorner{C[static_cast<std::size_t>(m)], uC, static_cast<double>(m + 1) / B, tC};
        };
        auto onP = [&](std::int32_t m) {
            return SphereCorner{P[static_cast<std::size_t>(m)], uP, static_cast<double>(m + 1) / B, tP};
        };
        const std::int32_t last = B - 2;
        {
            const Geom::Point3 poleTangent =
                (C[static_cast<std::size_t>(last)]->position - P[static_cast<std::size_t>(last)]->position)
                    .normalized();
            Polygon* cap = Tessellation::createTriangle(
                tessellation, north, C[static_cast<std::size_t>(last)], P[static_cast<std::size_t>(last)]);
            write(cap, {north, 0.5, 1.0, poleTangent});
            write(cap, onC(last));
            write(cap, onP(last));
        }
        {
            const Geom::Point3 poleTangent = (C[0]->position - P[0]->position).normalized();
            Polygon* cap = Tessellation::createTriangle(tessellation, C[0], south, P[0]);
            write(cap, onC(0));
            write(cap, {south, 0.5, 0.0, poleTangent});
            write(cap, onP(0));
        }
        for (std::int32_t j = 1; j <= B - 2; ++j) {
            Polygon* quad = Tessellation::createQuadrangle(
                tessellation, C[static_cast<std::size_t>(j)], C[static_cast<std::size_t>(j - 1)],
                P[static_cast<std::size_t>(j - 1)], P[static_cast<std::size_t>(j)]);
            write(quad, onC(j));
            write(quad, onC(j - 1));
            write(quad, onP(j - 1));
            write(quad, onP(j));
        }
    }
}

} // namespace Ormel::Polygonal
