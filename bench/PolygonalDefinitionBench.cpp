// Whole meshes across the scripting boundary: createMeshFromDefinition and
// getMeshDefinition of a definition of 10^6 triangles called from Python,
// beside the engine's share of each call (the conversion alone, without
// Python values nor journal) and the journal text of the definition, so that
// the time spent converting script values and writing the text shows.

#include "ScriptBenchSupport.h"

#include "Core/Entities/Entity.h"
#include "Core/Resources/BuiltinDescriptions.h"
#include "Polygonal/Module/OrmelPolygonal.h"
#include "Polygonal/PolygonalI/Impl.h"
#include "Polygonal/PolygonalI/JournalTexts.h"
#include "Script/ModuleBuilder.h"

namespace {

using namespace Ormel;

// A grid of 708 x 708 vertices: 2 x 707 x 707 = 999,698 triangles.
constexpr int kSide = 708;

const char* const kMakeDefinition = R"py(
import olm
side = 708
d = olm.polygonal.MeshDefinition()
d.vertices = [[float(i % side), float(i // side), 0.0] for i in range(side * side)]
d.normals = [[0.0, 0.0, 1.0]] * (side * side)
tris = []
for y in range(side - 1):
    for x in range(side - 1):
        v = y * side + x
        tris += [v, v + 1, v + side + 1, v, v + side + 1, v + side]
d.triangles = tris
mesh = olm.polygonal.createMeshFromDefinition(d)
)py";

PolygonalI::MeshDefinition gridDefinition() {
    PolygonalI::MeshDefinition d;
    d.vertices.allocate(kSide * kSide);
    d.normals.allocate(kSide * kSide);
    for (int i = 0; i < kSide * kSide; ++i) {
        d.vertices[static_cast<std::size_t>(i)] = {double(i % kSide), double(i / kSide), 0};
        d.normals[static_cast<std::size_t>(i)] = {0, 0, 1};
    }
    d.triangles.allocate(6u * (kSide - 1) * (kSide - 1));
    std::size_t k = 0;
    for (int y = 0; y < kSide - 1; ++y)
        for (int x = 0; x < kSide - 1; ++x) {
            const int v = y * kSide + x;
            for (int index : {v, v + 1, v + kSide + 1, v, v + kSide + 1, v + kSide})
                d.triangles[k++] = index;
        }
    return d;
}

Script::Python& setUp() {
    static Script::Python* python = [] {
        Polygonal::OrmelPolygonal::instance();
        Core::OrmelCore* core = Core::OrmelCore::instance();
        core->setInterfacesLoader([core](Core::ModuleDescList& catalogue) {
            Core::loadModuleDescriptions(catalogue, core->getDescriptionTexts());
        });
        core->loadInterfaces();
        Script::Python& host = Script::OrmelScript::instance()->getPython();
        Script::buildAllModules(host);
        Script::GilGuard gil;
        std::string error;
        if (!host.executeCode(kMakeDefinition, &error, nullptr))
            throw std::runtime_error(error);
        return &host;
    }();
    return *python;
}

void run(benchmark::State& state, const std::string& code) {
    Script::Python& python = setUp();
    for (auto _ : state) {
        Script::GilGuard gil;
        std::string error;
        if (!python.executeCode(code, &error, nullptr)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}

void CreateMeshFromDefinitionFromPython(benchmark::State& state) {
    run(state, "m = olm.polygonal.createMeshFromDefinition(d)\nolm.core.deleteEntities([m])\n");
}
BENCHMARK(CreateMeshFromDefinitionFromPython)->Unit(benchmark::kMillisecond)->Iterations(5);

void GetMeshDefinitionFromPython(benchmark::State& state) {
    run(state, "r = olm.polygonal.getMeshDefinition(mesh)\n");
}
BENCHMARK(GetMeshDefinitionFromPython)->Unit(benchmark::kMillisecond)->Iterations(5);

// The engine's part of createMeshFromDefinition: check and static mesh.
void CreateMeshFromDefinitionEngineOnly(benchmark::State& state) {
    Polygonal::OrmelPolygonal::instance();
    const PolygonalI::MeshDefinition definition = gridDefinition();
    for (auto _ : state) {
        const std::uint32_t id = PolygonalI::Impl::createMeshFromDefinition(definition);
        state.PauseTiming();
        Core::getEntity(id)->destroyIfRequested(Core::Entity::deletion);
        state.ResumeTiming();
    }
}
BENCHMARK(CreateMeshFromDefinitionEngineOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

void GetMeshDefinitionEngineOnly(benchmark::State& state) {
    Polygonal::OrmelPolygonal::instance();
    const std::uint32_t id = PolygonalI::Impl::createMeshFromDefinition(gridDefinition());
    for (auto _ : state)
        benchmark::DoNotOptimize(PolygonalI::Impl::getMeshDefinition(id));
    Core::getEntity(id)->destroyIfRequested(Core::Entity::deletion);
}
BENCHMARK(GetMeshDefinitionEngineOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

// The journal's parameter text of the definition, made before every call.
void MeshDefinitionJournalText(benchmark::State& state) {
    const PolygonalI::MeshDefinition definition = gridDefinition();
    std::size_t length = 0;
    for (auto _ : state)
        length = PolygonalI::toString(definition).size();
    state.counters["textMB"] = static_cast<double>(length) / 1e6;
}
BENCHMARK(MeshDefinitionJournalText)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
