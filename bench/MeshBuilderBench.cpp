// Welding a triangle soup into a static mesh through the mesh builder: each
// corner's normal and (u, v) go through Part::setVertexAttributes, which
// keeps one vertex per point and copies it where the values differ; then the
// commit. Reports the corners welded per second, the vertices kept and the
// process's peak resident memory (run one benchmark per process to read it
// for that benchmark alone). The optional peer program in peers/ runs the
// same soup through meshoptimizer.

#include "MeshSoup.h"

#include "Polygonal/Builder/StaticMeshBuilder.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

using Ormel::Bench::MeshSoup;
using namespace Ormel;

const MeshSoup& soup() {
    static const MeshSoup* const instance = new MeshSoup();
    return *instance;
}

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void WeldSoupThroughBuilder(benchmark::State& state) {
    const MeshSoup& input = soup();
    std::size_t kept = 0;
    for (auto _ : state) {
        Polygonal::StaticMesh mesh{Core::Entity::Unregistered{}};
        {
            Polygonal::StaticMeshBuilder builder(mesh);
            Polygonal::StaticMeshBuilder::Part& part = builder.addPart();
            const std::size_t points = input.pointCount();
            part.vertices.resize(points);
            for (std::size_t p = 0; p < points; ++p)
                part.vertices[p] = {input.positions[3 * p], input.positions[3 * p + 1], input.positions[3 * p + 2]};
            part.normals.resize(points);
            part.uvs.assign(1, std::vector<Geom::Point2>(points));
            Polygonal::StaticMeshBuilder::FaceGroup& group = part.addFaceGroup();
            group.triangles.reserve(input.corners.size() / 3);
            std::vector<Geom::Point2> uv(1);
            const Geom::Point3 noTangent;
            const CoreI::ColorAlpha noColor;
            const Geom::Curvatures noCurvature;
            const Geom::Vector4I noJoints;
            const Geom::Vector4F noWeights;
            std::array<std::int32_t, 3> triangle{};
            for (std::size_t c = 0; c < input.corners.size(); ++c) {
                const auto& corner = input.corners[c];
                uv[0] = {corner.uv[0], corner.uv[1]};
                triangle[c % 3] = part.setVertexAttributes(
                    corner.point, {corner.normal[0], corner.normal[1], corner.normal[2]}, uv, noTangent, noColor,
                    noCurvature, noJoints, noWeights);
                if (c % 3 == 2)
                    group.triangles.push_back(triangle);
            }
            builder.commit();
        }
        kept = mesh.getVertices().size();
        benchmark::DoNotOptimize(mesh.getTriangles().data());
    }
    state.counters["corners"] = benchmark::Counter(static_cast<double>(input.corners.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate);
    state.counters["vertices"] = static_cast<double>(kept);
    state.counters["peakRSS_MB"] = peakResidentMegabytes();
}
BENCHMARK(WeldSoupThroughBuilder)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
