// 10^5 calls of trivial scripting functions from Python through the binding
// wrapper (catalogue lookup, argument parsing, conversions, lock release),
// against the same loop calling a plain Python function.

#include "ScriptBenchSupport.h"

#include "Script/ModuleBuilder.h"

#include <iterator>
#include <memory>

namespace {

using namespace Ormel;
using namespace Ormel::Script;

const char* const kBench = R"xml(<?xml version="1.0" encoding="utf-8"?>
<module name="Bench">
  <decltype name="Int"/>
  <decltype name="String"/>
  <function name="nothing"/>
  <function name="add">
    <parameters>
      <parameter name="a" type="Int"/>
      <parameter name="b" type="Int" optional="true" default="1"/>
    </parameters>
    <returns><return name="sum" type="Int"/></returns>
  </function>
  <function name="version"><returns><return name="version" type="String"/></returns></function>
</module>
)xml";

void nothingEntry(const ScriptValues&, ScriptValues&) {}

void addEntry(const ScriptValues& arguments, ScriptValues& results) {
    results.push_back(ScriptValue::ofInteger(arguments[0].integer + arguments[1].integer));
}

void versionEntry(const ScriptValues&, ScriptValues& results) {
    results.push_back(ScriptValue::ofText("2020.2.2.18"));
}

Python& setUp() {
    static Python* python = [] {
        Python& host = OrmelScript::instance()->getPython();
        static const CallbackRow rows[] = {
            {"Bench", "", "nothing", CallbackRow::Slot::Function, toEntryPoint(&nothingEntry)},
            {"Bench", "", "add", CallbackRow::Slot::Function, toEntryPoint(&addEntry)},
            {"Bench", "", "version", CallbackRow::Slot::Function, toEntryPoint(&versionEntry)},
        };
        Bench::addScriptModule("Bench", kBench, rows, std::size(rows));
        buildAllModules(host);
        GilGuard gil;
        std::string error;
        host.executeCode("def plain():\n\tpass\n", &error, nullptr);
        return &host;
    }();
    return *python;
}

void runLoop(benchmark::State& state, const char* call) {
    Bench::runPythonLoop(state, setUp(), 100000, call);
}

void CallPlainPythonFunction(benchmark::State& state) {
    runLoop(state, "plain()");
}
BENCHMARK(CallPlainPythonFunction)->Unit(benchmark::kMillisecond);

void CallWithoutArguments(benchmark::State& state) {
    runLoop(state, "olm.bench.nothing()");
}
BENCHMARK(CallWithoutArguments)->Unit(benchmark::kMillisecond);

void CallReturningText(benchmark::State& state) {
    runLoop(state, "olm.bench.version()");
}
BENCHMARK(CallReturningText)->Unit(benchmark::kMillisecond);

void CallWithTwoInts(benchmark::State& state) {
    runLoop(state, "olm.bench.add(i, 2)");
}
BENCHMARK(CallWithTwoInts)->Unit(benchmark::kMillisecond);

void CallWithDefaultArgument(benchmark::State& state) {
    runLoop(state, "olm.bench.add(i)");
}
BENCHMARK(CallWithDefaultArgument)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
