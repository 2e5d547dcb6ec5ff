#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "BindingsTestModules.h"

#include "Core/Catalogue/InterfaceDescriptionReader.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/CoreI/Exception.h"
#include "Core/OrmelCore.h"
#include "Script/ModuleBuilder.h"
#include "Script/OrmelScript.h"
#include "Script/RegisterCallbacks.h"
#include "Script/ScriptValue.h"

#include <iterator>
#include <memory>
#include <mutex>

namespace Ormel::Script::Testing {

namespace {

const char* const kBase = R"xml(<?xml version="1.0" encoding="utf-8"?>
<module name="Tbase" description="Base types for the binding tests">
  <decltype name="None"/>
  <decltype name="Int"/>
  <decltype name="UInt"/>
  <decltype name="Short"/>
  <decltype name="UShort"/>
  <decltype name="Byte"/>
  <decltype name="Long"/>
  <decltype name="ULong"/>
  <decltype name="Double"/>
  <decltype name="Bool"/>
  <decltype name="String"/>
  <decltype name="Ident"/>
  <decltype name="FilePath" type="String"/>
  <decltype name="OutputFilePath" type="FilePath"/>
  <decltype name="Distance" type="Double"/>
  <decltype name="Entity" type="Ident"/>
  <decltype name="Occurrence" type="Entity"/>
  <decltype name="Level">
    <enum>
      <value name="LOW" value="0"/>
      <value name="HIGH" value="7"/>
    </enum>
  </decltype>
  <decltype name="Empty"><enum/></decltype>
  <decltype name="StringPair">
    <struct>
      <field name="key" type="String"/>
      <field name="value" type="String"/>
    </struct>
  </decltype>
  <decltype name="IntList"><list type="Int"/></decltype>
  <decltype name="ByteList"><list type="Byte"/></decltype>
  <decltype name="OccurrenceList"><list type="Occurrence"/></decltype>
  <decltype name="StringList"><list type="String"/></decltype>
  <constant name="Pi" type="Double" value="3.141592653589793238462643"/>
  <constant name="Greeting" type="String" value="say &quot;hi&quot;"/>
  <event name="Tick" description="native connector">
    <parameters><parameter name="count" type="Int"/></parameters>
  </event>
  <event name="Moved" description="served by Python helpers">
    <parameters>
      <parameter name="count" type="Int"/>
      <parameter name="level" type="Int" optional="true" default="0"/>
    </parameters>
  </event>
  <function name="hidden" scriptable="false"/>
  <function name="notBuilt" description="No entry yet"/>
  <group name="checks">
    <function name="echoInt"><parameters><parameter name="v" type="Int"/></parameters><returns><return name="r" type="Int"/></returns></function>
    <function name="echoUInt"><parameters><parameter name="v" type="Occurrence"/></parameters><returns><return name="r" type="Occurrence"/></returns></function>
    <function name="echoLong"><parameters><parameter name="v" type="Long"/></parameters><returns><return name="r" type="Long"/></returns></function>
    <function name="echoULong"><parameters><parameter name="v" type="ULong"/></parameters><returns><return name="r" type="ULong"/></returns></function>
    <function name="echoDouble"><parameters><parameter name="v" type="Distance"/></parameters><returns><return name="r" type="Distance"/></returns></function>
    <function name="echoBool"><parameters><parameter name="v" type="Bool"/></parameters><returns><return name="r" type="Bool"/></returns></function>
    <function name="echoString"><parameters><parameter name="v" type="OutputFilePath"/></parameters><returns><return name="r" type="OutputFilePath"/></returns></function>
    <function name="echoEnum"><parameters><parameter name="v" type="Level"/></parameters><returns><return name="r" type="Level"/></returns></function>
    <function name="echoBytes"><parameters><parameter name="v" type="ByteList"/></parameters><returns><return name="r" type="ByteList"/></returns></function>
    <function name="echoList"><parameters><parameter name="v" type="OccurrenceList"/></parameters><returns><return name="r" type="OccurrenceList"/></returns></function>
    <function name="fail" description="Fails in the engine">
      <parameters><parameter name="message" type="String"/></parameters>
    </function>
    <function name="lockState"><returns><return name="held" type="Bool"/></returns></function>
    <function name="mixed" description="Optional parameter declared between required ones" state="deprecated">
      <parameters>
        <parameter name="a" type="Int" description="first"/>
        <parameter name="b" type="Int" optional="true" default="5"/>
        <parameter name="c" type="String" description="third"/>
        <parameter name="d" type="FilePath" optional="true" default="x &quot;y&quot;"/>
        <parameter name="e" type="Level" optional="true" default="HIGH"/>
      </parameters>
      <returns>
        <return name="a" type="Int"/>
        <return name="b" type="Int"/>
        <return name="c" type="String"/>
        <return name="d" type="FilePath"/>
        <return name="e" type="Level"/>
      </returns>
    </function>
  </group>
</module>
)xml";

const char* const kShapes = R"xml(<?xml version="1.0" encoding="utf-8"?>
<module name="Tshapes" description="Structures for the binding tests">
  <include module="Tbase"/>
  <decltype name="Point3">
    <struct>
      <field name="x" type="Double" default="0"/>
      <field name="y" type="Double" default="0"/>
      <field name="z" type="Double" default="0"/>
    </struct>
  </decltype>
  <decltype name="Vector3" type="Point3"/>
  <decltype name="Affine">
    <struct>
      <field name="origin" type="Point3"/>
      <field name="xAxis" type="Vector3" default="tshapes.Vector3(1,0,0)"/>
    </struct>
  </decltype>
  <decltype name="Holder">
    <struct>
      <field name="items" type="IntList"/>
      <field name="level" type="Level" default="HIGH"/>
      <field name="flag" type="Bool" default="true"/>
      <field name="name" type="FilePath"/>
      <field name="choice" type="Pick" default="anything"/>
    </struct>
  </decltype>
  <decltype name="Array4"><array type="Double" size="4"/></decltype>
  <decltype name="Matrix4"><array type="Array4" size="4"/></decltype>
  <decltype name="Pick">
    <select>
      <type name="point" type="Point3"/>
      <type name="count" type="Int"/>
    </select>
  </decltype>
  <function name="echoPoint">
    <parameters><parameter name="p" type="Vector3"/></parameters>
    <returns><return name="r" type="Vector3"/></returns>
  </function>
  <function name="echoAffine">
    <parameters><parameter name="a" type="Affine" optional="true" default="tshapes.Affine()"/></parameters>
    <returns><return name="r" type="Affine"/></returns>
  </function>
  <function name="echoMatrix">
    <parameters><parameter name="m" type="Matrix4"/></parameters>
    <returns><return name="r" type="Matrix4"/></returns>
  </function>
  <function name="echoPick">
    <parameters><parameter name="s" type="Pick"/></parameters>
    <returns><return name="r" type="Pick"/></returns>
  </function>
</module>
)xml";

std::string describe(const ScriptValue& value) {
    switch (value.kind) {
    case ScriptValue::Kind::None: return "None";
    case ScriptValue::Kind::Integer: return std::to_string(value.integer);
    case ScriptValue::Kind::Real: return std::to_string(value.real);
    case ScriptValue::Kind::Boolean: return value.boolean ? "True" : "False";
    case ScriptValue::Kind::Text: return "'" + value.text + "'";
    case ScriptValue::Kind::Bytes: return "b'" + value.text + "'";
    case ScriptValue::Kind::Items: {
        std::string text = "[";
        for (const ScriptValue& item : value.items)
            text += (text.size() > 1 ? ", " : "") + describe(item);
        return text + "]";
    }
    case ScriptValue::Kind::Select:
        return "select " + std::to_string(value.choice) + (value.items.empty() ? "" : " " + describe(value.items[0]));
    }
    return "?";
}

void record(const ScriptValues& arguments) {
    entryRecord().lockHeld = PyGILState_Check() != 0;
    entryRecord().arguments.clear();
    for (const ScriptValue& argument : arguments)
        entryRecord().arguments.push_back(describe(argument));
}

void echoEntry(const ScriptValues& arguments, ScriptValues& results) {
    record(arguments);
    results = arguments;
}

void failEntry(const ScriptValues& arguments, ScriptValues&) {
    record(arguments);
    if (arguments.at(0).text == "engine")
        throw ExceptionCore("engine says %s", "", "", 0, "no");
    throw CoreI::Exception(CoreI::String(arguments.at(0).text));
}

void lockStateEntry(const ScriptValues& arguments, ScriptValues& results) {
    record(arguments);
    results.push_back(ScriptValue::ofBoolean(entryRecord().lockHeld));
}

// Keeps the connected callable and calls it at once with 41, as an engine
// event would later.
std::uint32_t connectTick(PyObject* callable, PyObject* userData) {
    PyObject* result = PyObject_CallFunction(callable, "iO", 41, userData);
    if (result == nullptr)
        PyErr_Clear();
    Py_XDECREF(result);
    return 7;
}

void removeTick(std::uint32_t id) {
    if (id == 99)
        throw ExceptionCore("Unknown callback %u", "", "", 0, id);
    entryRecord().removedId = id;
}

const CallbackRow kRows[] = {
    {"Tbase", "checks", "echoInt", CallbackRow::Slot::Function, toEntryPoint(&echoEntry)},
    {"Tbase", "checks", "echoUInt", CallbackRow::Slot::Function, toEntryPoint(&echoEntry)},
    {"Tbase", "checks", "echoLong", CallbackRow::Slot::Function, toEntryPoint(&echoEntry)},
    {"Tbase", "checks", "echoULong", CallbackRow::Slot::Function, toEntryPoint(&echoEntry)},
    {"Tbase", "checks", "echoDouble", CallbackRow::Slot::Function, toEntryPoint(&echoEntry)},
    {"Tbase", "checks", "echoBool", CallbackRow::Slot::Function, toEntryPoint(&echoEntry)},
    {"Tbase", "checks", "echoString", CallbackRow::Slot::Function, toEntryPoint(&echoEntry)},
    {"Tbase", "checks", "echoEnum", CallbackRow::Slot::Function, toEntryPoint(&echoEntry)},
    {"Tbase", "checks", "echoBytes", CallbackRow::Slot::Function, toEntryPoint(&echoEntry)},
    {"Tbase", "checks", "echoList", CallbackRow::Slot::Function, toEntryPoint(&echoEntry)},
    {"Tbase", "checks", "fail", CallbackRow::Slot::Function, toEntryPoint(&failEntry)},
    {"Tbase", "checks", "lockState", CallbackRow::Slot::Function, toEntryPoint(&lockStateEntry)},
    {"Tbase", "checks", "mixed", CallbackRow::Slot::Function, toEntryPoint(&echoEntry)},
    {"Tbase", "", "Tick", CallbackRow::Slot::EventConnect, toEntryPoint(&connectTick)},
    {"Tbase", "", "Tick", CallbackRow::Slot::EventRemove, toEntryPoint(&removeTick)},
    {"Tshapes", "", "echoPoint", CallbackRow::Slot::Function, toEntryPoint(&echoEntry)},
    {"Tshapes", "", "echoAffine", CallbackRow::Slot::Function, toEntryPoint(&echoEntry)},
    {"Tshapes", "", "echoMatrix", CallbackRow::Slot::Function, toEntryPoint(&echoEntry)},
    {"Tshapes", "", "echoPick", CallbackRow::Slot::Function, toEntryPoint(&echoEntry)},
    // Rows of a missing module are skipped without a word.
    {"Tabsent", "", "anything", CallbackRow::Slot::Function, toEntryPoint(&echoEntry)},
};

} // namespace

EntryRecord& entryRecord() {
    static EntryRecord recordOfCalls;
    return recordOfCalls;
}

void ensureBindingModules() {
    static std::once_flag once;
    std::call_once(once, [] {
        Python& python = OrmelScript::instance()->getPython();
        Core::ModuleDescList& catalogue = Core::OrmelCore::instance()->getCatalogue();
        const Core::DescriptionTexts texts = {{"Tbase", kBase}, {"Tshapes", kShapes}};
        for (const char* name : {"Tbase", "Tshapes"}) {
            auto module = std::make_unique<Core::ModuleDesc>(name, false);
            Core::ModuleDescReader(*module).readText(texts.at(name), texts);
            catalogue.addModule(std::move(module));
        }
        setEntityTypeCodeLookup([](const std::string& name) { return name == "Tbase.Entity" ? 1 : 0; });
        registerCallbackRows(kRows, std::size(kRows));
        buildAllModules(python);
    });
}

} // namespace Ormel::Script::Testing
