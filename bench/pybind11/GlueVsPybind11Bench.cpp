// 10^6 calls from Python of a function without arguments and of a function
// of two Ints: through a row of the generated glue (catalogue lookup,
// argument parsing and conversion, the call template, lock release) and, side
// by side, through the same C++ functions bound with pybind11.

#include "ScriptBenchSupport.h"

#include <pybind11/pybind11.h>

#include "Script/Glue/EntryCall.h"
#include "Script/ModuleBuilder.h"

#include <cstdint>
#include <iterator>
#include <memory>

namespace {

using namespace Ormel;
using namespace Ormel::Script;

const char* const kDescription = R"xml(<?xml version="1.0" encoding="utf-8"?>
<module name="Compare">
  <decltype name="Int"/>
  <function name="nothing"/>
  <function name="add">
    <parameters>
      <parameter name="a" type="Int"/>
      <parameter name="b" type="Int"/>
    </parameters>
    <returns><return name="sum" type="Int"/></returns>
  </function>
</module>
)xml";

void nothing() {}

std::int32_t add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(a) + b);
}

constexpr int kCalls = 1000000;

Python& setUp() {
    static Python* python = [] {
        Python& host = OrmelScript::instance()->getPython();
        // What the generator writes for these two functions.
        static const CallbackRow rows[] = {
            {"Compare", "", "nothing", CallbackRow::Slot::Function,
             toEntryPoint(&Glue::callEntry<&nothing, false>)},
            {"Compare", "", "add", CallbackRow::Slot::Function, toEntryPoint(&Glue::callEntry<&add, false>)},
        };
        Bench::addScriptModule("Compare", kDescription, rows, std::size(rows));
        buildAllModules(host);

        GilGuard gil;
        static PyModuleDef definition{};
        pybind11::module_ bound = pybind11::module_::create_extension_module("pybound", nullptr, &definition);
        bound.def("nothing", &nothing);
        bound.def("add", &add);
        pybind11::module_::import("sys").attr("modules")["pybound"] = bound;
        std::string error;
        host.executeCode("import pybound\n", &error, nullptr);
        return &host;
    }();
    return *python;
}

void runLoop(benchmark::State& state, const char* call) {
    Bench::runPythonLoop(state, setUp(), kCalls, call);
}

void GlueNoArguments(benchmark::State& state) {
    runLoop(state, "olm.compare.nothing()");
}
BENCHMARK(GlueNoArguments)->Unit(benchmark::kMillisecond);

void Pybind11NoArguments(benchmark::State& state) {
    runLoop(state, "pybound.nothing()");
}
BENCHMARK(Pybind11NoArguments)->Unit(benchmark::kMillisecond);

void GlueTwoInts(benchmark::State& state) {
    runLoop(state, "olm.compare.add(i, 2)");
}
BENCHMARK(GlueTwoInts)->Unit(benchmark::kMillisecond);

void Pybind11TwoInts(benchmark::State& state) {
    runLoop(state, "pybound.add(i, 2)");
}
BENCHMARK(Pybind11TwoInts)->Unit(benchmark::kMillisecond);

void PlainPythonLoop(benchmark::State& state) {
    runLoop(state, "pass");
}
BENCHMARK(PlainPythonLoop)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
