// Peer of TessellationToStaticMeshBench: OpenMesh writes a grid of one
// million triangles, with normals, tangents and two UV channels kept on its
// halfedges (corner values), to flat arrays: one array vertex per distinct
// (vertex, corner values), as the engine's conversion does. Built only where
// Debian's libopenmesh-dev is installed.

#include <OpenMesh/Core/IO/MeshIO.hh>
#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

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

struct Arrays {
    std::vector<std::array<double, 3>> positions, normals;
    std::vector<std::array<double, 4>> tangents;
    std::vector<std::array<double, 2>> uv0, uv1;
    std::vector<std::array<int, 3>> triangles;
    std::vector<int> merged;
};

bool same(const Arrays& a, std::size_t index, const Mesh& mesh, const Grid& grid, Mesh::HalfedgeHandle h) {
    const auto n = mesh.normal(h);
    const auto t = mesh.property(grid.tangent, h);
    const auto u = mesh.texcoord2D(h);
    const auto w = mesh.property(grid.uv1, h);
    auto near = [](double x, double y) { return std::abs(x - y) <= 1e-12; };
    return near(a.normals[index][0], n[0]) && near(a.normals[index][1], n[1]) && near(a.normals[index][2], n[2]) &&
           near(a.uv0[index][0], u[0]) && near(a.uv0[index][1], u[1]) && near(a.uv1[index][0], w[0]) &&
           near(a.uv1[index][1], w[1]) && near(a.tangents[index][0], t[0]) && near(a.tangents[index][3], t[3]);
}

void writeArrays(const Grid& grid, Arrays& a) {
    const Mesh& mesh = grid.mesh;
    a = Arrays{};
    const std::size_t n = mesh.n_vertices();
    a.positions.reserve(n);
    a.normals.reserve(n);
    a.tangents.reserve(n);
    a.uv0.reserve(n);
    a.uv1.reserve(n);
    a.merged.reserve(n);
    a.triangles.reserve(mesh.n_faces());
    std::vector<int> first(n, -1);
    std::vector<std::vector<int>> copies(n);
    for (auto face : mesh.faces()) {
        std::array<int, 3> corners{};
        int k = 0;
        for (auto h : mesh.fh_range(face)) {
            const auto v = mesh.to_vertex_handle(h);
            int& f = first[static_cast<std::size_t>(v.idx())];
            int index = -1;
            if (f >= 0 && same(a, static_cast<std::size_t>(f), mesh, grid, h))
                index = f;
            else if (f >= 0)
                for (int c : copies[static_cast<std::size_t>(f)])
                    if (same(a, static_cast<std::size_t>(c), mesh, grid, h))
                        index = c;
            if (index < 0) {
                index = static_cast<int>(a.positions.size());
                const auto p = mesh.point(v);
                const auto nn = mesh.normal(h);
                const auto t = mesh.property(grid.tangent, h);
                const auto u = mesh.texcoord2D(h);
                const auto w = mesh.property(grid.uv1, h);
                a.positions.push_back({p[0], p[1], p[2]});
                a.normals.push_back({nn[0], nn[1], nn[2]});
                a.tangents.push_back({t[0], t[1], t[2], t[3]});
                a.uv0.push_back({u[0], u[1]});
                a.uv1.push_back({w[0], w[1]});
                if (f < 0)
                    f = index;
                else
                    copies[static_cast<std::size_t>(f)].push_back(index);
                a.merged.push_back(f);
            }
            corners[static_cast<std::size_t>(k++)] = index;
        }
        a.triangles.push_back(corners);
    }
}

void OpenMeshToArrays(benchmark::State& state) {
    Grid grid;
    build(grid);
    Arrays arrays;
    for (auto _ : state) {
        writeArrays(grid, arrays);
        benchmark::DoNotOptimize(arrays.triangles.data());
    }
    state.counters["triangles/s"] =
        benchmark::Counter(double(grid.mesh.n_faces()) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["vertices"] = double(arrays.positions.size());
}
BENCHMARK(OpenMeshToArrays)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
