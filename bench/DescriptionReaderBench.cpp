// Reading interface descriptions, as every start of the program does: one
// large generated description, alone and on top of three levels of includes
// (each include is read anew for the module that includes it).

#include <benchmark/benchmark.h>

#include <string>

#include "Core/Catalogue/InterfaceDescriptionReader.h"
#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Xml/XmlDocument.h"
#include "Core/Xml/XmlLibrary.h"

namespace {

using Ormel::Core::DescriptionTexts;
using Ormel::Core::ModuleDesc;
using Ormel::Core::ModuleDescReader;

// A module with `typeCount` structure, enumeration and list types and
// `functionCount` functions in groups of 100, each function with four
// parameters (two optional), a return value and two presets. Parameters use
// the module's own types and, with an `include`, qualified types of that
// included module.
std::string generateDescription(const std::string& name, const std::string& include, int typeCount,
                                int functionCount) {
    const std::string prefix = include.empty() ? "" : include + ".";
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<module name=\"" + name +
                       "\" description=\"Generated module\">\n";
    if (!include.empty())
        text += "  <include module=\"" + include + "\"/>\n";
    else
        text += "  <decltype name=\"Int\"/><decltype name=\"Double\"/><decltype name=\"String\"/>"
                "<decltype name=\"Bool\"/>\n";
    for (int t = 0; t < typeCount; ++t) {
        const std::string n = std::to_string(t);
        text += "  <decltype name=\"" + name + "Point" + n + "\" description=\"A point\"><struct>"
                "<field name=\"x\" type=\"Double\" default=\"0\"/><field name=\"y\" type=\"Double\" default=\"0\"/>"
                "<field name=\"z\" type=\"Double\" default=\"0\"/></struct></decltype>\n"
                "  <decltype name=\"" + name + "Mode" + n + "\"><enum type=\"Int\"><value name=\"Fast\" value=\"0\"/>"
                "<value name=\"Fine\" value=\"1\"/><value name=\"Auto\" value=\"2\"/></enum></decltype>\n"
                "  <decltype name=\"" + name + "List" + n + "\" attributes=\"minRange:0.;maxRange:1.\">"
                "<list type=\"" + name + "Point" + n + "\"/></decltype>\n";
    }
    for (int f = 0; f < functionCount; ++f) {
        const std::string n = std::to_string(f);
        const std::string type = std::to_string(f % typeCount);
        if (f % 100 == 0)
            text += (f == 0 ? "" : "  </group>\n") + std::string("  <group name=\"group") + std::to_string(f / 100) +
                    "\" description=\"Generated group\">\n";
        text += "    <function name=\"function" + n + "\" description=\"Does thing " + n + ".\">\n"
                "      <parameters>\n"
                "        <parameter name=\"points\" type=\"" + name + "List" + type +
                "\" description=\"the points. all of them\"/>\n"
                "        <parameter name=\"mode\" type=\"" + name + "Mode" + type + "\"/>\n"
                "      </parameters>\n"
                "      <parameters group=\"advanced\">\n"
                "        <parameter name=\"tolerance\" type=\"" + prefix + "Double\" optional=\"true\" default=\"0.1\""
                " attributes=\"minRange:0.;maxRange:1.\"/>\n"
                "        <parameter name=\"label\" type=\"" + prefix + "String\" optional=\"true\" default=\"none\"/>\n"
                "      </parameters>\n"
                "      <returns><return name=\"count\" type=\"" + prefix + "Int\"/></returns>\n"
                "      <presets default=\"Fine\">\n"
                "        <preset name=\"Fine\"><Parameter name=\"tolerance\">0.01</Parameter></preset>\n"
                "        <preset name=\"Coarse\"><Parameter name=\"tolerance\">1</Parameter></preset>\n"
                "      </presets>\n"
                "    </function>\n";
    }
    if (functionCount > 0)
        text += "  </group>\n";
    return text + "</module>\n";
}

void readOnce(const std::string& text, const DescriptionTexts& texts, benchmark::State& state) {
    ModuleDesc module("Top", false);
    ModuleDescReader(module).readText(text, texts);
    benchmark::DoNotOptimize(module.findFunction("function0"));
    if (module.getGroups().empty())
        state.SkipWithError("nothing read");
}

// One description of N functions without includes.
void ReadDescription(benchmark::State& state) {
    Ormel::Core::acquireXml();
    const int functions = int(state.range(0));
    const std::string text = generateDescription("Top", "", 50, functions);
    const DescriptionTexts texts;
    for (auto _ : state)
        readOnce(text, texts, state);
    state.counters["functions"] = functions;
    state.counters["bytes"] = double(text.size());
    Ormel::Core::releaseXml();
}
BENCHMARK(ReadDescription)->Arg(700)->Arg(2000)->Unit(benchmark::kMillisecond);

// The XML parse alone of the same text: what reading adds to it is the
// reader's own share.
void ParseDescriptionOnly(benchmark::State& state) {
    Ormel::Core::acquireXml();
    const std::string text = generateDescription("Top", "", 50, int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Ormel::Core::XmlDocument::parseString(text));
    Ormel::Core::releaseXml();
}
BENCHMARK(ParseDescriptionOnly)->Arg(2000)->Unit(benchmark::kMillisecond);

// 2,000 functions on top of Level1 -> Level2 -> Level3, each level with 100
// functions and 50 of each kind of type.
void ReadDescriptionWithIncludes(benchmark::State& state) {
    Ormel::Core::acquireXml();
    const DescriptionTexts texts{
        {"Level3", generateDescription("Level3", "", 50, 100)},
        {"Level2", generateDescription("Level2", "Level3", 50, 100)},
        {"Level1", generateDescription("Level1", "Level2", 50, 100)},
    };
    const std::string text = generateDescription("Top", "Level1", 50, int(state.range(0)));
    for (auto _ : state)
        readOnce(text, texts, state);
    Ormel::Core::releaseXml();
}
BENCHMARK(ReadDescriptionWithIncludes)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
