// CGAL's Surface_mesh beside the engine's two conversions. From arrays: the
// IndexedGrid (normals and one UV channel per point) into a Surface_mesh with
// property maps, as MeshConversionBench makes a tessellation from the same
// arrays. To arrays: a grid of one million triangles whose normals, tangents
// and two UV channels sit on the halfedges (corner values), written out with
// one array vertex per distinct (vertex, corner values), as
// TessellationToStaticMeshBench and MeshArraysPeerBench do. Built only where
// Debian's libcgal-dev is installed.

#include "../IndexedGrid.h"
#include "CornerArrays.h"

#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using Kernel = CGAL::Simple_cartesian<double>;
using Point = Kernel::Point_3;
using Vector = Kernel::Vector_3;
using Mesh = CGAL::Surface_mesh<Point>;
using Ormel::Bench::CornerArrays;
using Ormel::Bench::CornerValues;
using Ormel::Bench::IndexedGrid;

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void CGALSurfaceMeshFromArrays(benchmark::State& state) {
    static const IndexedGrid* const grid = new IndexedGrid();
    const IndexedGrid& g = *grid;
    const double before = peakResidentMegabytes();
    for (auto _ : state) {
        auto* mesh = new Mesh();
        mesh->reserve(g.pointCount(), g.triangleCount() * 3 / 2, g.triangleCount());
        auto normals = mesh->add_property_map<Mesh::Vertex_index, Vector>("v:normal").first;
        auto uvs = mesh->add_property_map<Mesh::Vertex_index, std::array<double, 2>>("v:uv").first;
        std::vector<Mesh::Vertex_index> handles;
        handles.reserve(g.pointCount());
        for (std::size_t i = 0; i < g.pointCount(); ++i) {
            const auto v = mesh->add_vertex(Point(g.positions[3 * i], g.positions[3 * i + 1], g.positions[3 * i + 2]));
            normals[v] = Vector(g.normals[3 * i], g.normals[3 * i + 1], g.normals[3 * i + 2]);
            uvs[v] = {g.uvs[2 * i], g.uvs[2 * i + 1]};
            handles.push_back(v);
        }
        for (std::size_t t = 0; t < g.triangleCount(); ++t)
            mesh->add_face(handles[std::size_t(g.triangles[3 * t])], handles[std::size_t(g.triangles[3 * t + 1])],
                           handles[std::size_t(g.triangles[3 * t + 2])]);
        benchmark::DoNotOptimize(mesh->number_of_faces());
        state.PauseTiming();
        delete mesh;
        state.ResumeTiming();
    }
    state.counters["triangles"] =
        benchmark::Counter(double(g.triangleCount()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peakGrowth_MB"] = peakResidentMegabytes() - before;
}
BENCHMARK(CGALSurfaceMeshFromArrays)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int totalTriangles = 1000000;

struct CornerGrid {
    Mesh mesh;
    Mesh::Property_map<Mesh::Halfedge_index, std::array<float, 3>> normal;
    Mesh::Property_map<Mesh::Halfedge_index, std::array<float, 4>> tangent;
    Mesh::Property_map<Mesh::Halfedge_index, std::array<float, 2>> uv0, uv1;

    CornerGrid() {
        normal = mesh.add_property_map<Mesh::Halfedge_index, std::array<float, 3>>("h:normal").first;
        tangent = mesh.add_property_map<Mesh::Halfedge_index, std::array<float, 4>>("h:tangent").first;
        uv0 = mesh.add_property_map<Mesh::Halfedge_index, std::array<float, 2>>("h:uv0").first;
        uv1 = mesh.add_property_map<Mesh::Halfedge_index, std::array<float, 2>>("h:uv1").first;
        const int side = static_cast<int>(std::sqrt(totalTriangles / 2.0));
        std::vector<Mesh::Vertex_index> points;
        for (int j = 0; j <= side; ++j)
            for (int i = 0; i <= side; ++i)
                points.push_back(mesh.add_vertex(Point(i, j, 0)));
        auto at = [&](int i, int j) { return points[static_cast<std::size_t>(j * (side + 1) + i)]; };
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) {
                mesh.add_face(at(i, j), at(i + 1, j), at(i + 1, j + 1));
                mesh.add_face(at(i, j), at(i + 1, j + 1), at(i, j + 1));
            }
        for (auto face : mesh.faces())
            for (auto h : CGAL::halfedges_around_face(mesh.halfedge(face), mesh)) {
                const Point& p = mesh.point(mesh.target(h));
                normal[h] = {0, 0, 1};
                tangent[h] = {1, 0, 0, 1};
                uv0[h] = {float(p.x() / side), float(p.y() / side)};
                uv1[h] = {float(p.y() / side), float(p.x() / side)};
            }
    }
};

void writeArrays(const CornerGrid& g, CornerArrays& arrays) {
    const Mesh& mesh = g.mesh;
    arrays.reset(mesh.number_of_vertices(), mesh.number_of_faces());
    for (auto face : mesh.faces()) {
        std::array<int, 3> corners{};
        int k = 0;
        for (auto h : CGAL::halfedges_around_face(mesh.halfedge(face), mesh)) {
            const auto v = mesh.target(h);
            const Point& p = mesh.point(v);
            const auto& n = g.normal[h];
            const auto& t = g.tangent[h];
            const auto& u = g.uv0[h];
            const auto& w = g.uv1[h];
            const CornerValues corner{{p.x(), p.y(), p.z()}, {n[0], n[1], n[2]}, {t[0], t[1], t[2], t[3]},
                                      {u[0], u[1]}, {w[0], w[1]}};
            corners[static_cast<std::size_t>(k++)] = arrays.add(static_cast<std::size_t>(v.idx()), corner);
        }
        arrays.triangles.push_back(corners);
    }
}

void CGALSurfaceMeshToArrays(benchmark::State& state) {
    CornerGrid grid;
    CornerArrays arrays;
    for (auto _ : state) {
        writeArrays(grid, arrays);
        benchmark::DoNotOptimize(arrays.triangles.data());
    }
    state.counters["triangles/s"] = benchmark::Counter(double(grid.mesh.number_of_faces()) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate);
    state.counters["vertices"] = double(arrays.values.size());
}
BENCHMARK(CGALSurfaceMeshToArrays)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
