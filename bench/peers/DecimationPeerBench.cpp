// The vertex-removal decimation's peers, each compiled only where its Debian
// package is installed: OpenMesh's decimater driven by its Hausdorff module,
// and CGAL's edge_collapse on a Surface_mesh with Lindstrom-Turk placement
// bounded to the same distance from the input. Both are set to the surfacic
// tolerance of the engine's presets (3, 1, 0.5) on a triangulated
// latitude-longitude sphere of radius 100 and about one million triangles
// (one mesh on one thread), then on 64 spheres of ~16k triangles spread over
// the cores the process may run on. Reports time, triangles left and the
// same sampled two-sided Hausdorff distance relative to the box diagonal as
// VertexDecimationBench.

#include "../MeshHausdorff.h"

#include <benchmark/benchmark.h>

#include <sched.h>

#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#ifdef ORMEL_PEER_OPENMESH
#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#include <OpenMesh/Tools/Decimater/DecimaterT.hh>
#include <OpenMesh/Tools/Decimater/ModHausdorffT.hh>
#include <OpenMesh/Tools/Decimater/ModQuadricT.hh>
#endif
#ifdef ORMEL_PEER_CGAL
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/Surface_mesh_simplification/Policies/Edge_collapse/Bounded_distance_placement.h>
#include <CGAL/Surface_mesh_simplification/Policies/Edge_collapse/Count_stop_predicate.h>
#include <CGAL/Surface_mesh_simplification/Policies/Edge_collapse/LindstromTurk_cost.h>
#include <CGAL/Surface_mesh_simplification/Policies/Edge_collapse/LindstromTurk_placement.h>
#include <CGAL/Surface_mesh_simplification/edge_collapse.h>
#endif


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

// The cores this process may run on (taskset narrows them).
unsigned peerUsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return std::max(1u, std::thread::hardware_concurrency());
    return std::max(1u, static_cast<unsigned>(CPU_COUNT(&set)));
}

// Runs `decimate` on part 0..63 from as many threads as there are usable
// cores, one part per job.
void runOnAllCores(const std::function<void(std::size_t)>& decimate) {
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < peerUsableCores(); ++t)
        workers.emplace_back([&] {
            for (int k = next++; k < 64; k = next++)
                decimate(static_cast<std::size_t>(k));
        });
    for (auto& worker : workers)
        worker.join();
}

const PeerSphere& peerPartSphere() {
    static const PeerSphere sphere(125, 64);
    return sphere;
}

#ifdef ORMEL_PEER_OPENMESH
using OpenMeshMesh = OpenMesh::TriMesh_ArrayKernelT<>;

void fillOpenMesh(OpenMeshMesh& mesh, const PeerSphere& sphere) {
    std::vector<OpenMeshMesh::VertexHandle> handles;
    for (const auto& p : sphere.points)
        handles.push_back(mesh.add_vertex(OpenMeshMesh::Point(float(p[0]), float(p[1]), float(p[2]))));
    for (const auto& t : sphere.triangles)
        mesh.add_face(handles[std::size_t(t[0])], handles[std::size_t(t[1])], handles[std::size_t(t[2])]);
}

void decimateOpenMesh(OpenMeshMesh& mesh, double tolerance) {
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
}

void OpenMeshHausdorffDecimater(benchmark::State& state) {
    const double tolerance = peerTolerances[state.range(0)];
    const PeerSphere& sphere = peerSphere();
    double left = 0, hausdorff = 0;
    for (auto _ : state) {
        state.PauseTiming();
        OpenMeshMesh mesh;
        fillOpenMesh(mesh, sphere);
        state.ResumeTiming();
        decimateOpenMesh(mesh, tolerance);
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

void OpenMeshSixtyFourParts(benchmark::State& state) {
    const double tolerance = peerTolerances[state.range(0)];
    double left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<OpenMeshMesh> parts(64);
        for (auto& part : parts)
            fillOpenMesh(part, peerPartSphere());
        state.ResumeTiming();
        runOnAllCores([&](std::size_t k) { decimateOpenMesh(parts[k], tolerance); });
        state.PauseTiming();
        left = 0;
        for (const auto& part : parts)
            left += double(part.n_faces());
        state.ResumeTiming();
    }
    state.counters["trianglesLeft"] = left;
    state.counters["threads"] = peerUsableCores();
}
BENCHMARK(OpenMeshSixtyFourParts)->DenseRange(0, 2)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
#endif

#ifdef ORMEL_PEER_CGAL
using CGALKernel = CGAL::Simple_cartesian<double>;
using CGALMesh = CGAL::Surface_mesh<CGALKernel::Point_3>;
namespace CGALSimplification = CGAL::Surface_mesh_simplification;

void fillCGALMesh(CGALMesh& mesh, const PeerSphere& sphere) {
    std::vector<CGALMesh::Vertex_index> handles;
    for (const auto& p : sphere.points)
        handles.push_back(mesh.add_vertex(CGALKernel::Point_3(p[0], p[1], p[2])));
    for (const auto& t : sphere.triangles)
        mesh.add_face(handles[std::size_t(t[0])], handles[std::size_t(t[1])], handles[std::size_t(t[2])]);
}

// Collapses edges until none is left whose Lindstrom-Turk placement stays
// within `tolerance` of the input (the stop predicate never fires).
void decimateCGAL(CGALMesh& mesh, double tolerance) {
    using Placement = CGALSimplification::Bounded_distance_placement<
        CGALSimplification::LindstromTurk_placement<CGALMesh>, CGALKernel>;
    CGALSimplification::Count_stop_predicate<CGALMesh> never(0);
    CGALSimplification::edge_collapse(mesh, never,
                                      CGAL::parameters::get_cost(CGALSimplification::LindstromTurk_cost<CGALMesh>())
                                          .get_placement(Placement(tolerance)));
    mesh.collect_garbage();
}

std::vector<MeshTriangle> cgalTriangles(const CGALMesh& mesh) {
    std::vector<MeshTriangle> result;
    for (auto face : mesh.faces()) {
        MeshTriangle m;
        std::size_t k = 0;
        for (auto vertex : CGAL::vertices_around_face(mesh.halfedge(face), mesh)) {
            const auto& p = mesh.point(vertex);
            if (k < 3)
                m[k] = {p.x(), p.y(), p.z()};
            ++k;
        }
        result.push_back(m);
    }
    return result;
}

void CGALBoundedDistanceEdgeCollapse(benchmark::State& state) {
    const double tolerance = peerTolerances[state.range(0)];
    const PeerSphere& sphere = peerSphere();
    double left = 0, hausdorff = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CGALMesh mesh;
        fillCGALMesh(mesh, sphere);
        state.ResumeTiming();
        decimateCGAL(mesh, tolerance);
        state.PauseTiming();
        const std::vector<MeshTriangle> result = cgalTriangles(mesh);
        left = double(result.size());
        hausdorff = Ormel::Bench::sampledHausdorff(sphere.soup(), result, 200000) / peerDiagonal;
        state.ResumeTiming();
    }
    state.counters["trianglesLeft"] = left;
    state.counters["hausdorffOverDiagonal"] = hausdorff;
}
BENCHMARK(CGALBoundedDistanceEdgeCollapse)->DenseRange(0, 2)->Unit(benchmark::kSecond)->Iterations(1);

void CGALSixtyFourParts(benchmark::State& state) {
    const double tolerance = peerTolerances[state.range(0)];
    double left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<CGALMesh> parts(64);
        for (auto& part : parts)
            fillCGALMesh(part, peerPartSphere());
        state.ResumeTiming();
        runOnAllCores([&](std::size_t k) { decimateCGAL(parts[k], tolerance); });
        state.PauseTiming();
        left = 0;
        for (const auto& part : parts)
            left += double(part.number_of_faces());
        state.ResumeTiming();
    }
    state.counters["trianglesLeft"] = left;
    state.counters["threads"] = peerUsableCores();
}
BENCHMARK(CGALSixtyFourParts)->DenseRange(0, 2)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
#endif

} // namespace

BENCHMARK_MAIN();
