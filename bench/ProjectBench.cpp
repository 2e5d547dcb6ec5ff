// Saving and loading a project of 10^5 small entities (an id, a number and a
// reference each), on one thread and on every core. Peak memory is reported
// as the process's maximum resident size after the runs.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "Core/Entities/Entity.h"
#include "Core/Entities/EntityTable.h"
#include "Core/Entities/Module.h"
#include "Core/OrmelCore.h"
#include "Core/Threads/Parallel.h"
#include "Core/Persistence/ProjectFile.h"
#include "Core/Persistence/Serializer.h"
#include "Core/System/SystemInfo.h"

namespace {

using namespace Ormel::Core;

constexpr int entityCount = 1'000'000;

class SmallEntity : public Entity {
public:
    SmallEntity() = default;
    explicit SmallEntity(Unregistered unregistered) : Entity(unregistered) {}
    std::int32_t getTypeId() const override { return 12000; }
    void write(Serializer& serializer) const override {
        Entity::write(serializer);
        serializer.writeInt32(value).writeEntityRef(next);
    }
    void read(Serializer& serializer) override {
        Entity::read(serializer);
        std::uint32_t nextId = 0;
        serializer.readInt32(value).readUInt32(nextId);
    }
    std::int32_t value = 0;
    Entity* next = nullptr;
};

class SceneModule : public Module {
public:
    std::string getModuleName() const override { return "Scene"; }
    Entity* createEntity(std::int32_t) override { return new SmallEntity(Entity::Unregistered{}); }
};

SceneModule& sceneModule() {
    static SceneModule module;
    static const bool registered = (OrmelCore::instance()->registerModule(&module), true);
    (void)registered;
    return module;
}

void fillSession() {
    sceneModule();
    OrmelCore::instance()->resetSession(false);
    SmallEntity* previous = nullptr;
    for (int i = 0; i < entityCount; ++i) {
        auto* entity = new SmallEntity;
        entity->value = i;
        entity->next = previous;
        previous = entity;
    }
}

std::string benchPath() {
    return "/tmp/ormel-project-bench-" + std::to_string(static_cast<long>(getpid())) + ".olm";
}

void setThreads(int threads) {
    OrmelCore::instance()->getProperty("ThreadCount").setValueAsString(std::to_string(threads), true, false);
}

void reportPeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakRSS_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ProjectSave(benchmark::State& state) {
    setThreads(static_cast<int>(state.range(0)));
    fillSession();
    const std::string path = benchPath();
    for (auto _ : state)
        OrmelFile(path).save();
    state.SetItemsProcessed(state.iterations() * entityCount);
    reportPeakMemory(state);
    std::remove(path.c_str());
}

void BM_ProjectLoad(benchmark::State& state) {
    setThreads(static_cast<int>(state.range(0)));
    fillSession();
    const std::string path = benchPath();
    OrmelFile(path).save();
    for (auto _ : state)
        OrmelFile(path).load();
    state.SetItemsProcessed(state.iterations() * entityCount);
    reportPeakMemory(state);
    std::remove(path.c_str());
}

const int allCores = static_cast<int>(getProcessorCount());

BENCHMARK(BM_ProjectSave)->Arg(1)->Arg(allCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProjectLoad)->Arg(1)->Arg(allCores)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
