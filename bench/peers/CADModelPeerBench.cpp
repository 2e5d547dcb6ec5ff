// The peer side of the CAD model benchmark (CADModelBench): the same grid of
// 316² unit squares with shared edges and vertices, each face on a plane of
// its own, built as one compound, written to and read from the peer's binary
// shape format in memory and on disk. Built only where the peer's Debian
// package is installed; the engine never links it.

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BinTools.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Pnt.hxx>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int peerGridSide = 316;

TopoDS_Compound buildPeerGrid() {
    const int side = peerGridSide;
    // The compound through the topological builder: the Debian package's
    // geometric builder header needs a header the package lacks.
    TopoDS_Builder builder;
    std::vector<TopoDS_Vertex> vertices;
    vertices.reserve(static_cast<std::size_t>((side + 1) * (side + 1)));
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i)
            vertices.push_back(BRepBuilderAPI_MakeVertex(gp_Pnt(i, j, 0)).Vertex());
    const auto vertex = [&](int i, int j) { return vertices[static_cast<std::size_t>(j * (side + 1) + i)]; };
    std::vector<TopoDS_Edge> horizontal, vertical;
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i < side; ++i)
            horizontal.push_back(BRepBuilderAPI_MakeEdge(vertex(i, j), vertex(i + 1, j)).Edge());
    for (int j = 0; j < side; ++j)
        for (int i = 0; i <= side; ++i)
            vertical.push_back(BRepBuilderAPI_MakeEdge(vertex(i, j), vertex(i, j + 1)).Edge());
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            BRepBuilderAPI_MakeWire wire;
            wire.Add(horizontal[static_cast<std::size_t>(j * side + i)]);
            wire.Add(vertical[static_cast<std::size_t>(j * (side + 1) + i + 1)]);
            wire.Add(horizontal[static_cast<std::size_t>((j + 1) * side + i)]);
            wire.Add(vertical[static_cast<std::size_t>(j * (side + 1) + i)]);
            builder.Add(compound, BRepBuilderAPI_MakeFace(wire.Wire(), true).Face());
        }
    return compound;
}

void reportPeerMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakRSS_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["faces"] = peerGridSide * peerGridSide;
}

std::string peerPath() {
    return "/tmp/ormel-cad-model-peer-" + std::to_string(static_cast<long>(getpid())) + ".bin";
}

void BM_PeerBuild(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(buildPeerGrid());
    state.SetItemsProcessed(state.iterations() * peerGridSide * peerGridSide);
    reportPeerMemory(state);
}

void BM_PeerWrite(benchmark::State& state) {
    const TopoDS_Compound grid = buildPeerGrid();
    const std::string path = peerPath();
    for (auto _ : state) {
        std::ofstream out(path, std::ios::binary);
        BinTools::Write(grid, out);
    }
    struct stat info {};
    stat(path.c_str(), &info);
    state.counters["fileMB"] = static_cast<double>(info.st_size) / (1024.0 * 1024.0);
    state.SetItemsProcessed(state.iterations() * peerGridSide * peerGridSide);
    reportPeerMemory(state);
    std::remove(path.c_str());
}

void BM_PeerRead(benchmark::State& state) {
    const std::string path = peerPath();
    {
        std::ofstream out(path, std::ios::binary);
        BinTools::Write(buildPeerGrid(), out);
    }
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        TopoDS_Shape shape;
        BinTools::Read(shape, in);
        benchmark::DoNotOptimize(shape);
    }
    state.SetItemsProcessed(state.iterations() * peerGridSide * peerGridSide);
    reportPeerMemory(state);
    std::remove(path.c_str());
}

BENCHMARK(BM_PeerBuild)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeerWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeerRead)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
