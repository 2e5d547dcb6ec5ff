#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Script/VisualScript/VisualTestSupport.h"

#include "Core/Catalogue/InterfaceDescriptionReader.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/CoreI/Exception.h"
#include "Core/OrmelCore.h"
#include "Script/ModuleBuilder.h"
#include "Script/OrmelScript.h"
#include "Script/RegisterCallbacks.h"
#include "Script/ScriptValue.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iterator>
#include <memory>
#include <mutex>

namespace Ormel::Script::Visual::Testing {

namespace {

const char* const kVisual = R"xml(<?xml version="1.0" encoding="utf-8"?>
<module name="Tvisual" description="Functions that visual-script tests call">
  <decltype name="Int"/>
  <decltype name="Double"/>
  <decltype name="Bool"/>
  <decltype name="String"/>
  <decltype name="IntList"><list type="Int"/></decltype>
  <decltype name="Level">
    <enum>
      <value name="LOW" value="0"/>
      <value name="HIGH" value="7"/>
    </enum>
  </decltype>
  <decltype name="Pair">
    <struct>
      <field name="first" type="Int"/>
      <field name="secondValue" type="Int"/>
    </struct>
  </decltype>
  <constant name="Answer" type="Int" value="42"/>
  <event name="Ping" description="calls its callback at once">
    <parameters><parameter name="count" type="Int"/></parameters>
  </event>
  <function name="add">
    <parameters><parameter name="a" type="Double"/><parameter name="b" type="Double"/></parameters>
    <returns><return name="sum" type="Double"/></returns>
  </function>
  <function name="divide">
    <parameters><parameter name="a" type="Int"/><parameter name="b" type="Int"/></parameters>
    <returns><return name="quotient" type="Int"/><return name="remainder" type="Int"/></returns>
  </function>
  <function name="three">
    <parameters><parameter name="a" type="Int"/><parameter name="b" type="Int"/><parameter name="c" type="Int"/></parameters>
    <returns><return name="x" type="Int"/><return name="y" type="Int"/><return name="z" type="Int"/></returns>
  </function>
  <function name="scale">
    <parameters>
      <parameter name="factor" type="Double" optional="true" default="2"/>
      <parameter name="value" type="Double"/>
    </parameters>
    <returns><return name="scaled" type="Double"/></returns>
  </function>
  <function name="fail">
    <parameters><parameter name="message" type="String"/></parameters>
  </function>
  <function name="count">
    <returns><return name="n" type="Int"/></returns>
  </function>
  <function name="pairTotal">
    <parameters><parameter name="pair" type="Pair"/></parameters>
    <returns><return name="total" type="Int"/></returns>
  </function>
  <function name="listTotal">
    <parameters><parameter name="items" type="IntList"/></parameters>
    <returns><return name="total" type="Int"/></returns>
  </function>
  <function name="keep">
    <parameters><parameter name="items" type="IntList"/></parameters>
    <returns><return name="items" type="IntList"/></returns>
  </function>
  <function name="level">
    <parameters><parameter name="level" type="Level"/></parameters>
    <returns><return name="value" type="Int"/></returns>
  </function>
</module>
)xml";

std::atomic<int> calls{0};

double number(const ScriptValue& value) {
    return value.kind == ScriptValue::Kind::Real ? value.real : static_cast<double>(value.integer);
}

void addEntry(const ScriptValues& arguments, ScriptValues& results) {
    results.push_back(ScriptValue::ofReal(number(arguments.at(0)) + number(arguments.at(1))));
}

void divideEntry(const ScriptValues& arguments, ScriptValues& results) {
    const std::int64_t a = arguments.at(0).integer;
    const std::int64_t b = arguments.at(1).integer;
    if (b == 0)
        throw CoreI::Exception(CoreI::String("division by zero"));
    results.push_back(ScriptValue::ofInteger(a / b));
    results.push_back(ScriptValue::ofInteger(a % b));
}

void scaleEntry(const ScriptValues& arguments, ScriptValues& results) {
    results.push_back(ScriptValue::ofReal(number(arguments.at(0)) * number(arguments.at(1))));
}

void failEntry(const ScriptValues& arguments, ScriptValues&) {
    throw CoreI::Exception(CoreI::String(arguments.at(0).text));
}

void countEntry(const ScriptValues&, ScriptValues& results) {
    results.push_back(ScriptValue::ofInteger(++calls));
}

void totalEntry(const ScriptValues& arguments, ScriptValues& results) {
    std::int64_t total = 0;
    for (const ScriptValue& item : arguments.at(0).items)
        total += item.integer;
    results.push_back(ScriptValue::ofInteger(total));
}

void echoEntry(const ScriptValues& arguments, ScriptValues& results) {
    results = arguments;
}

// Calls the connected callable at once with 41, as the event would later.
std::uint32_t connectPing(PyObject* callable, PyObject* userData) {
    PyObject* result = PyObject_CallFunction(callable, "iO", 41, userData);
    if (result == nullptr)
        PyErr_Clear();
    Py_XDECREF(result);
    return 7;
}

void removePing(std::uint32_t) {}

const CallbackRow kRows[] = {
    {"Tvisual", "", "add", CallbackRow::Slot::Function, toEntryPoint(&addEntry)},
    {"Tvisual", "", "divide", CallbackRow::Slot::Function, toEntryPoint(&divideEntry)},
    {"Tvisual", "", "scale", CallbackRow::Slot::Function, toEntryPoint(&scaleEntry)},
    {"Tvisual", "", "fail", CallbackRow::Slot::Function, toEntryPoint(&failEntry)},
    {"Tvisual", "", "count", CallbackRow::Slot::Function, toEntryPoint(&countEntry)},
    {"Tvisual", "", "pairTotal", CallbackRow::Slot::Function, toEntryPoint(&totalEntry)},
    {"Tvisual", "", "listTotal", CallbackRow::Slot::Function, toEntryPoint(&totalEntry)},
    {"Tvisual", "", "keep", CallbackRow::Slot::Function, toEntryPoint(&echoEntry)},
    {"Tvisual", "", "level", CallbackRow::Slot::Function, toEntryPoint(&echoEntry)},
    {"Tvisual", "", "Ping", CallbackRow::Slot::EventConnect, toEntryPoint(&connectPing)},
    {"Tvisual", "", "Ping", CallbackRow::Slot::EventRemove, toEntryPoint(&removePing)},
};

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string description(const std::string& module, const std::string& name) {
    return "\"description\": {\"module\": " + quoted(module) + ", \"name\": " + quoted(name) + "}";
}

std::string blockHead(const std::string& id, int type) {
    return "{\"id\": " + quoted(id) + ", \"position\": {\"x\": 0, \"y\": 0}, \"type\": " + std::to_string(type);
}

} // namespace

void ensureVisualModule() {
    static std::once_flag once;
    std::call_once(once, [] {
        Python& python = OrmelScript::instance()->getPython();
        Core::ModuleDescList& catalogue = Core::OrmelCore::instance()->getCatalogue();
        auto module = std::make_unique<Core::ModuleDesc>("Tvisual", false);
        Core::ModuleDescReader(*module).readText(kVisual, {{"Tvisual", kVisual}});
        catalogue.addModule(std::move(module));
        registerCallbackRows(kRows, std::size(kRows));
        buildPythonModule(python, catalogue.getModule("Tvisual"));
    });
}

namespace {
std::vector<std::string>& addedModules() {
    static std::vector<std::string> names;
    return names;
}
} // namespace

void acquireBuiltinCatalogue() {
    ensureVisualModule();
    Core::ModuleDescList& catalogue = Core::OrmelCore::instance()->getCatalogue();
    if (catalogue.findModule("Core") != nullptr)
        return;
    // The types the operators use, as the built-in description declares them;
    // reading every built-in description would cost seconds per suite.
    const char* const core = R"xml(<?xml version="1.0" encoding="utf-8"?>
<module name="Core">
  <decltype name="Bool"/>
  <decltype name="Double"/>
  <decltype name="Int"/>
  <decltype name="Boolean" type="Bool"/>
</module>
)xml";
    auto module = std::make_unique<Core::ModuleDesc>("Core", false);
    Core::ModuleDescReader(*module).readText(core, {{"Core", core}});
    catalogue.addModule(std::move(module));
    addedModules().push_back("Core");
}

void releaseBuiltinCatalogue() {
    Core::ModuleDescList& catalogue = Core::OrmelCore::instance()->getCatalogue();
    for (const std::string& name : addedModules())
        catalogue.removeModule(name);
    addedModules().clear();
}

int countCalls() {
    return calls.load();
}

Document& Document::variable(const std::string& id, const std::string& type, const std::string& initialValue) {
    variables_.push_back("{\"id\": " + quoted(id) + ", \"initialValue\": " + quoted(initialValue) + ", " +
                         description("Tvisual", type) + "}");
    return *this;
}

Document& Document::begin(const std::string& function, const std::string& id) {
    return raw(blockHead(id, 5) + (function.empty() ? "" : ", " + description("Tvisual", function)) + "}");
}

Document& Document::end(const std::string& function, const std::string& id) {
    return raw(blockHead(id, 6) + (function.empty() ? "" : ", " + description("Tvisual", function)) + "}");
}

Document& Document::function(const std::string& id, const std::string& name, const std::string& module) {
    return raw(blockHead(id, 2) + ", " + description(module, name) + "}");
}

Document& Document::constant(const std::string& id, const std::string& type, const std::string& value) {
    return raw(blockHead(id, 1) + ", \"description\": {\"module\": \"Tvisual\", \"type\": " + quoted(type) +
               ", \"value\": " + quoted(value) + "}}");
}

Document& Document::olmConstant(const std::string& id, const std::string& name) {
    return raw(blockHead(id, 0) + ", " + description("Tvisual", name) + "}");
}

Document& Document::op(const std::string& id, int number) {
    return raw(blockHead(id, 11) + ", \"operator\": " + std::to_string(number) + "}");
}

Document& Document::event(const std::string& id, const std::string& name, const std::string& callback) {
    return raw(blockHead(id, 3) + ", \"description\": {\"module\": \"Tvisual\", \"name\": " + quoted(name) +
               ", \"callback\": " + quoted(callback) + "}}");
}

Document& Document::setVariable(const std::string& id, const std::string& variable) {
    return raw(blockHead(id, 9) + ", \"variableName\": " + quoted(variable) + "}");
}

Document& Document::getVariable(const std::string& id, const std::string& variable) {
    return raw(blockHead(id, 10) + ", \"variableName\": " + quoted(variable) + "}");
}

Document& Document::addToList(const std::string& id) {
    return raw(blockHead(id, 7) + "}");
}

Document& Document::createStruct(const std::string& id, const std::string& type) {
    return raw(blockHead(id, 8) + ", " + description("Tvisual", type) + "}");
}

Document& Document::raw(const std::string& blockJson) {
    blocks_.push_back(blockJson);
    return *this;
}

Document& Document::link(const std::string& from, const std::string& fromSlot, const std::string& to,
                         const std::string& toSlot, const std::string& id) {
    char counted[16];
    std::snprintf(counted, sizeof counted, "r%02zu", relations_.size() + 1);
    relations_.push_back("{\"id\": " + quoted(id.empty() ? counted : id) + ", \"input\": {\"blockId\": " +
                         quoted(to) + ", \"name\": " + quoted(toSlot) + "}, \"output\": {\"blockId\": " +
                         quoted(from) + ", \"name\": " + quoted(fromSlot) + "}}");
    return *this;
}

std::string Document::text() const {
    auto join = [](const std::vector<std::string>& items) {
        std::string text;
        for (const std::string& item : items)
            text += (text.empty() ? "" : ",\n  ") + item;
        return "[\n  " + text + "]";
    };
    return "{\"Variables\": " + join(variables_) + ",\n\"Blocks\": " + join(blocks_) +
           ",\n\"Relations\": " + join(relations_) + "}\n";
}

} // namespace Ormel::Script::Visual::Testing
