#pragma once
// Shared by the scripting benchmarks: a module of their own, served from its
// description and its callback rows, and a Python loop timed per iteration.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <benchmark/benchmark.h>

#include "Core/Catalogue/InterfaceDescriptionReader.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/OrmelCore.h"
#include "Script/GilGuard.h"
#include "Script/OrmelScript.h"
#include "Script/RegisterCallbacks.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Ormel::Bench {

// Adds the module `name` described by `description` to the catalogue and
// registers its rows; the caller builds the Python module.
inline void addScriptModule(const char* name, const char* description, const Script::CallbackRow* rows,
                            std::size_t count) {
    auto module = std::make_unique<Core::ModuleDesc>(name, false);
    Core::ModuleDescReader(*module).readText(description, {{name, description}});
    Core::OrmelCore::instance()->getCatalogue().addModule(std::move(module));
    Script::registerCallbackRows(rows, count);
}

// Each iteration runs `call` `calls` times in one Python loop (`i` counts).
inline void runPythonLoop(benchmark::State& state, Script::Python& python, int calls, const std::string& call) {
    const std::string code = "for i in range(" + std::to_string(calls) + "):\n\t" + call + "\n";
    for (auto _ : state) {
        Script::GilGuard gil;
        std::string error;
        if (!python.executeCode(code, &error, nullptr)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * calls);
}

} // namespace Ormel::Bench
