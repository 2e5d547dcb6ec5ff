// Corner attributes on a grid of one million triangles: normals and one UV
// channel set on every corner, with seams (a UV island border every 16
// columns, a normal crease every 8 rows) so that the vertices there carry
// groups. Reports the time per vertex and the heap bytes per vertex that the
// two attributes take; then the save and the load of the two attributes
// (their records hung back on the live mesh) in MB/s.

#include "Core/Entities/Entity.h"
#include "Core/Persistence/IReadWriter.h"
#include "Core/Persistence/Serializer.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Module/OrmelPolygonal.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace Ormel;
using namespace Ormel::Polygonal;

constexpr int totalTriangles = 1000000;

class ByteStream : public Core::IReadWriter {
public:
    size_t read(void* buffer, size_t size) override {
        const size_t count = std::min(size, bytes.size() - position);
        std::memcpy(buffer, bytes.data() + position, count);
        position += count;
        return count;
    }
    bool eof() override { return position >= bytes.size(); }
    void skip(int64_t count) override { position += static_cast<size_t>(count); }
    size_t write(const void* data, size_t size) override {
        const auto* first = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), first, first + size);
        return size;
    }

    std::vector<std::uint8_t> bytes;
    size_t position = 0;
};

struct Grid {
    Tessellation* mesh = nullptr;
    int side = 0;
    std::vector<Triangle*> triangles;
    // Per triangle: its column and row.
    std::vector<std::pair<int, int>> cells;
    std::size_t vertices = 0;
};

Grid& grid() {
    static Grid built = [] {
        OrmelPolygonal::instance();
        Grid g;
        g.side = static_cast<int>(std::sqrt(totalTriangles / 2.0));
        g.mesh = new Tessellation();
        MeshChangeGuard guard(*g.mesh);
        std::vector<Vertex*> points;
        for (int j = 0; j <= g.side; ++j)
            for (int i = 0; i <= g.side; ++i)
                points.push_back(Tessellation::createVertex(g.mesh, {double(i), double(j), 0}));
        auto at = [&](int i, int j) { return points[static_cast<std::size_t>(j * (g.side + 1) + i)]; };
        for (int j = 0; j < g.side; ++j)
            for (int i = 0; i < g.side; ++i) {
                g.triangles.push_back(Tessellation::createTriangle(g.mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1)));
                g.triangles.push_back(Tessellation::createTriangle(g.mesh, at(i, j), at(i + 1, j + 1), at(i, j + 1)));
                g.cells.emplace_back(i, j);
                g.cells.emplace_back(i, j);
            }
        g.vertices = points.size();
        return g;
    }();
    return built;
}

// Every corner of every triangle gets its normal and its UV.
void setEverywhere(const Grid& g, NormalAttribute& normals, TextureCoordinatesAttribute& uv) {
    MeshChangeGuard guard(*g.mesh);
    const double scale = 1.0 / g.side;
    for (std::size_t t = 0; t < g.triangles.size(); ++t) {
        Triangle* triangle = g.triangles[t];
        const auto [column, row] = g.cells[t];
        const double island = column / 16;
        const NormalizedVector3F normal = row / 8 % 2 == 0 ? NormalizedVector3F(0, 0, 1)
                                                           : NormalizedVector3F(0, 0.6, 0.8);
        for (std::int32_t k = 0; k < 3; ++k) {
            Vertex* vertex = triangle->getVertex(k);
            normals.setValue(triangle, vertex, normal);
            uv.setValue(triangle, vertex,
                        UVCoords(vertex->position.x * scale + island, vertex->position.y * scale));
        }
    }
}

std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

void SetNormalsAndUVsOnEveryCorner(benchmark::State& state) {
    Grid& g = grid();
    double bytesPerVertex = 0;
    double seconds = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        const auto start = std::chrono::steady_clock::now();
        auto* normals = new NormalAttribute(g.mesh, "");
        auto* uv = new TextureCoordinatesAttribute(g.mesh, "", 0);
        setEverywhere(g, *normals, *uv);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Records freed by a previous iteration stay in their pools: the
        // first iteration shows what the values take.
        bytesPerVertex = std::max(bytesPerVertex, double(heapInUse() - before) / double(g.vertices));
        state.PauseTiming();
        normals->destroyIfRequested(Core::Entity::deletion);
        uv->destroyIfRequested(Core::Entity::deletion);
        state.ResumeTiming();
    }
    state.counters["vertices"] = double(g.vertices);
    state.counters["ns_per_vertex"] = seconds * 1e9 / double(g.vertices) / double(state.iterations());
    state.counters["heap_bytes_per_vertex"] = bytesPerVertex;
}
BENCHMARK(SetNormalsAndUVsOnEveryCorner)->Unit(benchmark::kMillisecond)->Iterations(3);

// The two attributes as a project holds them.
std::vector<std::uint8_t> saveBoth(const NormalAttribute& normals, const TextureCoordinatesAttribute& uv) {
    ByteStream stream;
    Core::Serializer serializer(stream);
    normals.saveTo(serializer, false);
    uv.saveTo(serializer, false);
    return std::move(stream.bytes);
}

void SaveNormalsAndUVs(benchmark::State& state) {
    Grid& g = grid();
    auto* normals = new NormalAttribute(g.mesh, "");
    auto* uv = new TextureCoordinatesAttribute(g.mesh, "", 0);
    setEverywhere(g, *normals, *uv);
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = saveBoth(*normals, *uv).size();
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    state.counters["stream_MB"] = double(bytes) / 1e6;
    normals->destroyIfRequested(Core::Entity::deletion);
    uv->destroyIfRequested(Core::Entity::deletion);
}
BENCHMARK(SaveNormalsAndUVs)->Unit(benchmark::kMillisecond)->Iterations(5);

// Reads the two attributes back onto the live mesh: their vertex references
// resolve at once, and the records are hung after the read.
void LoadNormalsAndUVs(benchmark::State& state) {
    Grid& g = grid();
    auto* normals = new NormalAttribute(g.mesh, "");
    auto* uv = new TextureCoordinatesAttribute(g.mesh, "", 0);
    setEverywhere(g, *normals, *uv);
    const std::vector<std::uint8_t> bytes = saveBoth(*normals, *uv);
    normals->destroyIfRequested(Core::Entity::deletion);
    uv->destroyIfRequested(Core::Entity::deletion);
    for (auto _ : state) {
        ByteStream stream;
        stream.bytes = bytes;
        Core::Serializer serializer(stream);
        Core::Serializer::EntityResolver resolver;
        serializer.setResolver(&resolver);
        std::vector<Core::Entity*> read;
        while (!stream.eof())
            read.push_back(Core::readEntity(serializer));
        serializer.runAfterDeserializationCallbacks();
        state.PauseTiming();
        for (Core::Entity* entity : read) {
            // Read attributes are not in the mesh's list (the tessellation's
            // own reader restores it): they only leave their records.
            auto* attribute = static_cast<TessellationAttribute*>(entity);
            attribute->setTessellation(g.mesh);
            attribute->destroyIfRequested(Core::Entity::deletion);
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes.size()) * state.iterations());
}
BENCHMARK(LoadNormalsAndUVs)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
