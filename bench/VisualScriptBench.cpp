// A visual script that is a chain of n function blocks (each adding 1 to the
// value of the one before), run from begin to end: time per run and the
// process's peak thread count during a run (one thread per flow block, each
// waiting for its successor).

#include "ScriptBenchSupport.h"

#include "Script/ModuleBuilder.h"
#include "Script/PythonReference.h"
#include "Script/VisualScript/Process.h"
#include "Script/VisualScript/VisualScript.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace Ormel;
using namespace Ormel::Script;

const char* const kBench = R"xml(<?xml version="1.0" encoding="utf-8"?>
<module name="VsBench">
  <decltype name="Int"/>
  <function name="inc">
    <parameters><parameter name="value" type="Int"/></parameters>
    <returns><return name="value" type="Int"/></returns>
  </function>
</module>
)xml";

void incEntry(const ScriptValues& arguments, ScriptValues& results) {
    results.push_back(ScriptValue::ofInteger(arguments[0].integer + 1));
}

void setUp() {
    static const bool done = [] {
        Python& python = OrmelScript::instance()->getPython();
        static const CallbackRow rows[] = {
            {"VsBench", "", "inc", CallbackRow::Slot::Function, toEntryPoint(&incEntry)},
        };
        Bench::addScriptModule("VsBench", kBench, rows, 1);
        buildPythonModule(python, Core::OrmelCore::instance()->getCatalogue().getModule("VsBench"));
        return true;
    }();
    (void)done;
}

std::string chainDocument(int length) {
    const std::string description = R"("description": {"module": "VsBench", "name": "inc"})";
    std::string blocks = R"({"id": "begin", "type": 5, )" + description + R"(}, {"id": "end", "type": 6, )" +
                         description + "}";
    std::string relations;
    int relation = 0;
    auto link = [&](const std::string& from, const std::string& fromSlot, const std::string& to,
                    const std::string& toSlot) {
        relations += std::string(relations.empty() ? "" : ", ") + R"({"id": "r)" + std::to_string(++relation) +
                     R"(", "input": {"blockId": ")" + to + R"(", "name": ")" + toSlot +
                     R"("}, "output": {"blockId": ")" + from + R"(", "name": ")" + fromSlot + R"("}})";
    };
    std::string previous = "begin";
    for (int i = 0; i < length; ++i) {
        const std::string id = "{f" + std::to_string(i) + "}";
        blocks += R"(, {"id": ")" + id + R"(", "type": 2, )" + description + "}";
        link(previous, previous == "begin" ? "begin" : "End", id, "Begin");
        link(previous, "value", id, "value");
        previous = id;
    }
    link(previous, "End", "end", "end");
    link(previous, "value", "end", "value");
    return R"({"Blocks": [)" + blocks + R"(], "Relations": [)" + relations + "]}";
}

int threadCount() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0)
            return std::stoi(line.substr(8));
    return 0;
}

void BM_BlockChain(benchmark::State& state) {
    setUp();
    const int length = static_cast<int>(state.range(0));
    Visual::VisualScript document;
    document.loadText(chainDocument(length), "chain");
    PyObject* argument = nullptr;
    {
        GilGuard gil;
        argument = PyLong_FromLong(0);
    }
    std::atomic<bool> running{true};
    std::atomic<int> peak{0};
    std::thread sampler([&] {
        while (running.load()) {
            const int count = threadCount();
            if (count > peak.load())
                peak.store(count);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const int before = threadCount();
    for (auto _ : state) {
        Visual::Process process(document);
        PyObject* results = process.run({argument});
        GilGuard gil;
        if (PyLong_AsLong(PyList_GET_ITEM(results, 0)) != length)
            state.SkipWithError("wrong result");
        Py_DECREF(results);
    }
    running.store(false);
    sampler.join();
    {
        GilGuard gil;
        Py_DECREF(argument);
    }
    state.counters["peakThreads"] = peak.load();
    state.counters["threadsBefore"] = before;
    state.counters["blocksPerSecond"] = benchmark::Counter(static_cast<double>(length) * state.iterations(),
                                                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BlockChain)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
