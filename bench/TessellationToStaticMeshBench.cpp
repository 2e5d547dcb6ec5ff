// Converting an editable mesh of one million triangles, with corner normals,
// tangents and two UV channels, to the compact form: triangles per second.
// The grid's values agree at every vertex, so each tessellation vertex gives
// one array vertex; the peer benchmark (peers/MeshArraysPeerBench.cpp) writes
// the same grid from its own mesh to the same arrays.

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Module/OrmelPolygonal.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace Ormel;
using namespace Ormel::Polygonal;

constexpr int totalTriangles = 1000000;

Tessellation* buildValuedGrid(int triangles) {
    const int side = static_cast<int>(std::sqrt(triangles / 2.0));
    auto* mesh = new Tessellation(Core::Entity::Unregistered{});
    MeshChangeGuard guard(*mesh);
    std::vector<Vertex*> points;
    points.reserve(static_cast<std::size_t>(side + 1) * (side + 1));
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i)
            points.push_back(Tessellation::createVertex(mesh, {double(i), double(j), 0}));
    auto* normals = new NormalAttribute(mesh, "");
    auto* tangents = new TangentAttribute(mesh, "");
    auto* uv0 = new TextureCoordinatesAttribute(mesh, "", 0);
    auto* uv1 = new TextureCoordinatesAttribute(mesh, "", 1);
    auto at = [&](int i, int j) { return points[static_cast<std::size_t>(j * (side + 1) + i)]; };
    auto valueCorners = [&](Polygon* polygon) {
        for (std::int32_t k = 0; k < 3; ++k) {
            const Geom::Point3& p = polygon->getVertex(k)->position;
            normals->setCornerValue(polygon, k, NormalizedVector3F(0, 0, 1));
            tangents->setCornerValue(polygon, k, Tangent4F(1, 0, 0, 1));
            uv0->setCornerValue(polygon, k, UVCoords(p.x / side, p.y / side));
            uv1->setCornerValue(polygon, k, UVCoords(p.y / side, p.x / side));
        }
    };
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            valueCorners(Tessellation::createTriangle(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1)));
            valueCorners(Tessellation::createTriangle(mesh, at(i, j), at(i + 1, j + 1), at(i, j + 1)));
        }
    return mesh;
}

void FromTessellation(benchmark::State& state) {
    Polygonal::OrmelPolygonal::instance();
    Tessellation* source = buildValuedGrid(totalTriangles);
    auto* target = new StaticMesh(Core::Entity::Unregistered{});
    for (auto _ : state) {
        target->fromTessellation(*source);
        benchmark::DoNotOptimize(target->getTriangles().data());
    }
    state.counters["triangles/s"] =
        benchmark::Counter(double(source->triangleCount()) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["vertices"] = double(target->getVertices().size());
    target->destroyIfRequested(Core::Entity::deletion);
    source->destroyIfRequested(Core::Entity::deletion);
}
BENCHMARK(FromTessellation)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
