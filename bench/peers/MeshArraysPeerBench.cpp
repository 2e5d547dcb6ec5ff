// Peer of TessellationToStaticMeshBench: OpenMesh writes a grid of one
// million triangles, with normals, tangents and two UV channels kept on its
// halfedges (corner values), to flat arrays: one array vertex per distinct
// (vertex, corner values), as the engine's conversion does. Built only where
// Debian's libopenmesh-dev is installed.

#include <OpenMesh/Core/IO/MeshIO.hh>
#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#include <benchmark/benchmark.h>

#include "CornerArrays.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

using Ormel::Bench::CornerArrays;
using Ormel::Bench::CornerValues;

struct Traits : OpenMesh::DefaultTraits {
    HalfedgeAttributes(OpenMesh::Attributes::Normal | OpenMesh::Attributes::TexCoord2D);
};
using Mesh = OpenMesh::TriMesh_ArrayKernelT<Traits>;

constexpr int totalTriangles = 1000000;

struct Grid {
    Mesh mesh;
    OpenMesh::HPropHandleT<OpenMesh::Vec4f> tangent;
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uv1;
};

void build(Grid& grid) {
    Mesh& mesh = grid.mesh;
    mesh.add_property(grid.tangent);
    mesh.add_property(grid.uv1);
    const int side = static_cast<int>(std::sqrt(totalTriangles / 2.0));
    std::vector<Mesh::VertexHandle> points;
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i)
            points.push_back(mesh.add_vertex(Mesh::Point(float(i), float(j), 0)));
    auto at = [&](int i, int j) { return points[static_cast<std::size_t>(j * (side + 1) + i)]; };
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            mesh.add_face(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            mesh.add_face(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    for (auto halfedge : mesh.halfedges()) {
        if (mesh.is_boundary(halfedge))
            continue;
        const Mesh::Point p = mesh.point(mesh.to_vertex_handle(halfedge));
        mesh.set_normal(halfedge, Mesh::Normal(0, 0, 1));
        mesh.property(grid.tangent, halfedge) = OpenMesh::Vec4f(1, 0, 0, 1);
        mesh.set_texcoord2D(halfedge, Mesh::TexCoord2D(p[0] / side, p[1] / side));
        mesh.property(grid.uv1, halfedge) = OpenMesh::Vec2f(p[1] / side, p[0] / side);
    }
}

void writeArrays(const Grid& grid, CornerArrays& arrays) {
    const Mesh& mesh = grid.mesh;
    arrays.reset(mesh.n_vertices(), mesh.n_faces());
    for (auto face : mesh.faces()) {
        std::array<int, 3> corners{};
        int k = 0;
        for (auto h : mesh.fh_range(face)) {
            const auto v = mesh.to_vertex_handle(h);
            const auto p = mesh.point(v);
            const auto n = mesh.normal(h);
            const auto t = mesh.property(grid.tangent, h);
            const auto u = mesh.texcoord2D(h);
            const auto w = mesh.property(grid.uv1, h);
            const CornerValues corner{{p[0], p[1], p[2]}, {n[0], n[1], n[2]}, {t[0], t[1], t[2], t[3]},
                                      {u[0], u[1]}, {w[0], w[1]}};
            corners[static_cast<std::size_t>(k++)] = arrays.add(static_cast<std::size_t>(v.idx()), corner);
        }
        arrays.triangles.push_back(corners);
    }
}

void OpenMeshToArrays(benchmark::State& state) {
    Grid grid;
    build(grid);
    CornerArrays arrays;
    for (auto _ : state) {
        writeArrays(grid, arrays);
        benchmark::DoNotOptimize(arrays.triangles.data());
    }
    state.counters["triangles/s"] =
        benchmark::Counter(double(grid.mesh.n_faces()) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["vertices"] = double(arrays.values.size());
}
BENCHMARK(OpenMeshToArrays)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
