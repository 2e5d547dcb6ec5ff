// The peer side of the scene benchmark (SceneBench): the same 10^6 nodes,
// flat (10^3 assemblies of 10^3 nodes) or one chain 10^6 deep, as labels
// carrying a name in an OCAF document: created, saved and loaded in the
// binary form, and destroyed (the document closed). Built only where the
// peer's Debian package is installed; the engine never links it.
//
// Walks of a label tree recurse, so every run happens on a thread with a
// stack large enough for the chain; the time of the operation alone is
// reported (manual time). Peak memory is the process's maximum resident
// size after the runs.

#include <BinLDrivers.hxx>
#include <PCDM_ReaderStatus.hxx>
#include <PCDM_StoreStatus.hxx>
#include <TCollection_ExtendedString.hxx>
#include <TDF_Label.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Application.hxx>
#include <TDocStd_Document.hxx>

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

constexpr int labelCount = 1'000'000;
constexpr int assemblyCount = 1'000;
constexpr std::size_t deepStackBytes = std::size_t{4} << 30;

enum TreeShape { Flat = 0, Chain = 1 };

Handle(TDocStd_Application) application() {
    static Handle(TDocStd_Application) instance = [] {
        Handle(TDocStd_Application) made = new TDocStd_Application();
        BinLDrivers::DefineFormat(made);
        return made;
    }();
    return instance;
}

// Runs `work` on a new thread with a stack of deepStackBytes and waits.
void onDeepStack(const std::function<void()>& work) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, deepStackBytes);
    struct Job {
        const std::function<void()>* work;
        std::string failure;
    } job{&work, {}};
    pthread_t thread;
    const int made = pthread_create(
        &thread, &attributes,
        [](void* argument) -> void* {
            auto* running = static_cast<Job*>(argument);
            try {
                (*running->work)();
            } catch (const std::exception& error) {
                running->failure = error.what();
            } catch (...) {
                running->failure = "unknown failure";
            }
            return nullptr;
        },
        &job);
    pthread_attr_destroy(&attributes);
    if (made != 0)
        throw std::runtime_error("cannot start a thread with a deep stack");
    pthread_join(thread, nullptr);
    if (!job.failure.empty())
        throw std::runtime_error(job.failure);
}

Handle(TDocStd_Document) build(TreeShape shape) {
    Handle(TDocStd_Document) document;
    application()->NewDocument("BinLOcaf", document);
    const TCollection_ExtendedString assemblyName("Assembly");
    const TCollection_ExtendedString leafName("Leaf");
    const TCollection_ExtendedString linkName("Link");
    TDF_Label root = document->Main();
    if (shape == Flat) {
        for (int a = 0; a < assemblyCount; ++a) {
            TDF_Label assembly = root.NewChild();
            TDataStd_Name::Set(assembly, assemblyName);
            for (int i = 1; i < labelCount / assemblyCount; ++i)
                TDataStd_Name::Set(assembly.NewChild(), leafName);
        }
        return document;
    }
    TDF_Label last = root;
    for (int i = 0; i < labelCount; ++i) {
        last = last.NewChild();
        TDataStd_Name::Set(last, linkName);
    }
    return document;
}

void close(Handle(TDocStd_Document) & document) {
    application()->Close(document);
    document.Nullify();
}

std::string benchPath() {
    return "/tmp/ormel-ocaf-bench-" + std::to_string(static_cast<long>(getpid())) + ".cbfl";
}

void save(const Handle(TDocStd_Document) & document, const std::string& path) {
    if (application()->SaveAs(document, TCollection_ExtendedString(path.c_str())) != PCDM_SS_OK)
        throw std::runtime_error("the peer could not save " + path);
}

Handle(TDocStd_Document) open(const std::string& path) {
    Handle(TDocStd_Document) document;
    const PCDM_ReaderStatus status = application()->Open(TCollection_ExtendedString(path.c_str()), document);
    if (status != PCDM_RS_OK)
        throw std::runtime_error("the peer could not open " + path + " (status " +
                                 std::to_string(static_cast<int>(status)) + ")");
    return document;
}

double secondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void reportPeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakRSS_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// One timed step per iteration, between an untimed preparation and an
// untimed clean-up, all on the deep stack.
void runSteps(benchmark::State& state, const std::function<void()>& prepare,
              const std::function<void()>& step, const std::function<void()>& cleanUp) {
    for (auto _ : state) {
        double seconds = 0;
        onDeepStack([&] {
            prepare();
            seconds = secondsOf(step);
            cleanUp();
        });
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * labelCount);
    reportPeakMemory(state);
}

void BM_OcafCreate(benchmark::State& state) {
    const auto shape = static_cast<TreeShape>(state.range(0));
    Handle(TDocStd_Document) document;
    runSteps(
        state, [] {}, [&] { document = build(shape); }, [&] { close(document); });
}

void BM_OcafDestroy(benchmark::State& state) {
    const auto shape = static_cast<TreeShape>(state.range(0));
    Handle(TDocStd_Document) document;
    runSteps(
        state, [&] { document = build(shape); }, [&] { close(document); }, [] {});
}

void BM_OcafSave(benchmark::State& state) {
    const auto shape = static_cast<TreeShape>(state.range(0));
    const std::string path = benchPath();
    Handle(TDocStd_Document) document;
    runSteps(
        state, [&] { document = build(shape); }, [&] { save(document, path); }, [&] { close(document); });
    std::remove(path.c_str());
}

void BM_OcafLoad(benchmark::State& state) {
    const auto shape = static_cast<TreeShape>(state.range(0));
    const std::string path = benchPath();
    onDeepStack([&] {
        Handle(TDocStd_Document) document = build(shape);
        save(document, path);
        close(document);
    });
    Handle(TDocStd_Document) document;
    runSteps(
        state, [] {}, [&] { document = open(path); }, [&] { close(document); });
    std::remove(path.c_str());
}

BENCHMARK(BM_OcafCreate)
    ->Arg(Flat)
    ->Arg(Chain)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_OcafDestroy)
    ->Arg(Flat)
    ->Arg(Chain)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_OcafSave)->Arg(Flat)->Arg(Chain)->Iterations(2)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_OcafLoad)->Arg(Flat)->Arg(Chain)->Iterations(2)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
