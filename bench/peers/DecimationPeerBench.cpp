// The vertex-removal decimation's peer, compiled only where its Debian
// package is installed: OpenMesh's decimater driven by its Hausdorff module,
// set to the surfacic tolerance of the engine's presets (3, 1, 0.5) on a
// triangulated latitude-longitude sphere of radius 100 and about one million
// triangles. Reports time, triangles left and the same sampled two-sided
// Hausdorff distance relative to the box diagonal as VertexDecimationBench.

#include "../MeshHausdorff.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#include <OpenMesh/Tools/Decimater/DecimaterT.hh>
#include <OpenMesh/Tools/Decimater/ModHausdorffT.hh>
#include <OpenMesh/Tools/Decimater/ModQuadricT.hh>


namespace {

using Ormel::Bench::MeshTriangle;
constexpr double peerTolerances[] = {3, 1, 0.5};
constexpr double peerRadius = 100;

// Poles plus (bands - 1) rings of `sectors` points; triangles turn outwards.
struct PeerSphere {
    std::vector<std::array<double, 3>> points;
    std::vector<std::array<int, 3>> triangles;

    PeerSphere(int sectors, int bands) {
        points.push_back({0, peerRadius, 0});
        for (int b = 1; b < bands; ++b) {
            const double phi = M_PI * b / bands;
            for (int s = 0; s < sectors; ++s) {
                const double theta = 2 * M_PI * s / sectors;
                points.push_back({peerRadius * std::sin(phi) * std::cos(theta), peerRadius * std::cos(phi),
                                  -peerRadius * std::sin(phi) * std::sin(theta)});
            }
        }
        points.push_back({0, -peerRadius, 0});
        auto ring = [sectors](int b, int s) { return 1 + (b - 1) * sectors + (s % sectors); };
        const int south = static_cast<int>(points.size()) - 1;
        for (int s = 0; s < sectors; ++s) {
            triangles.push_back({0, ring(1, s), ring(1, s + 1)});
            for (int b = 1; b + 1 < bands; ++b) {
                triangles.push_back({ring(b, s), ring(b + 1, s), ring(b + 1, s + 1)});
                triangles.push_back({ring(b, s), ring(b + 1, s + 1), ring(b, s + 1)});
            }
            triangles.push_back({ring(bands - 1, s), south, ring(bands - 1, s + 1)});
        }
    }

    std::vector<MeshTriangle> soup() const {
        std::vector<MeshTriangle> result;
        for (const auto& t : triangles) {
            MeshTriangle m;
            for (int k = 0; k < 3; ++k) {
                const auto& p = points[static_cast<std::size_t>(t[static_cast<std::size_t>(k)])];
                m[static_cast<std::size_t>(k)] = {p[0], p[1], p[2]};
            }
            result.push_back(m);
        }
        return result;
    }
};

const PeerSphere& peerSphere() {
    static const PeerSphere sphere(1000, 500);
    return sphere;
}

const double peerDiagonal = 2 * peerRadius * std::sqrt(3.0);

using OpenMeshMesh = OpenMesh::TriMesh_ArrayKernelT<>;

void OpenMeshHausdorffDecimater(benchmark::State& state) {
    const double tolerance = peerTolerances[state.range(0)];
    const PeerSphere& sphere = peerSphere();
    double left = 0, hausdorff = 0;
    for (auto _ : state) {
        state.PauseTiming();
        OpenMeshMesh mesh;
        std::vector<OpenMeshMesh::VertexHandle> handles;
        for (const auto& p : sphere.points)
            handles.push_back(mesh.add_vertex(OpenMeshMesh::Point(float(p[0]), float(p[1]), float(p[2]))));
        for (const auto& t : sphere.triangles)
            mesh.add_face(handles[std::size_t(t[0])], handles[std::size_t(t[1])], handles[std::size_t(t[2])]);
        state.ResumeTiming();
        OpenMesh::Decimater::DecimaterT<OpenMeshMesh> decimater(mesh);
        OpenMesh::Decimater::ModQuadricT<OpenMeshMesh>::Handle quadric;
        OpenMesh::Decimater::ModHausdorffT<OpenMeshMesh>::Handle distance;
        decimater.add(quadric);
        decimater.add(distance);
        decimater.module(quadric).unset_max_err();
        decimater.module(distance).set_tolerance(float(tolerance));
        decimater.initialize();
        decimater.decimate();
        mesh.garbage_collection();
        state.PauseTiming();
        std::vector<MeshTriangle> result;
        for (auto face : mesh.faces()) {
            MeshTriangle m;
            std::size_t k = 0;
            for (auto vertex : mesh.fv_range(face)) {
                const auto& p = mesh.point(vertex);
                if (k < 3)
                    m[k] = {p[0], p[1], p[2]};
                ++k;
            }
            result.push_back(m);
        }
        left = double(result.size());
        hausdorff = Ormel::Bench::sampledHausdorff(sphere.soup(), result, 200000) / peerDiagonal;
        state.ResumeTiming();
    }
    state.counters["trianglesLeft"] = left;
    state.counters["hausdorffOverDiagonal"] = hausdorff;
}
BENCHMARK(OpenMeshHausdorffDecimater)->DenseRange(0, 2)->Unit(benchmark::kSecond)->Iterations(1);


} // namespace

BENCHMARK_MAIN();
