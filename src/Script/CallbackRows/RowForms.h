#pragma once
// Adapters between the converted values a row receives or answers and the
// interface values of the API entries: arguments are read by position,
// results built in the shape the binding layer expects for the catalogue
// type (structures as their fields in declaration order, a select as its
// 1-based alternative, enumerations as integers).

#include "Core/CoreI/CoreTypes.h"
#include "Script/ScriptValue.h"

#include <cstddef>
#include <cstdint>

namespace Ormel::CoreI {
struct ModuleDesc;
struct GroupDesc;
struct FunctionDesc;
struct EventDesc;
using ModuleDescList = List<ModuleDesc>;
using GroupDescList = List<GroupDesc>;
using FunctionDescList = List<FunctionDesc>;
} // namespace Ormel::CoreI

namespace Ormel::Script {

// ------------------------------------------------------------- arguments

CoreI::String textAt(const ScriptValues& arguments, std::size_t index);
std::uint32_t identifierAt(const ScriptValues& arguments, std::size_t index);
std::int32_t integerAt(const ScriptValues& arguments, std::size_t index);
bool booleanAt(const ScriptValues& arguments, std::size_t index);
CoreI::StringList textsAt(const ScriptValues& arguments, std::size_t index);
CoreI::EntityList identifiersAt(const ScriptValues& arguments, std::size_t index);

// --------------------------------------------------------------- results

ScriptValue text(const CoreI::String& value);
ScriptValue texts(const CoreI::StringList& values);
ScriptValue identifiers(const CoreI::EntityList& values);
ScriptValue integerLists(const CoreI::IntListList& values);

// Catalogue records, each as a structure value of its catalogue type.
ScriptValue record(const CoreI::ModuleDesc& module);
ScriptValue record(const CoreI::GroupDesc& group);
ScriptValue record(const CoreI::FunctionDesc& function);
ScriptValue record(const CoreI::EventDesc& event);
ScriptValue records(const CoreI::ModuleDescList& modules);
ScriptValue records(const CoreI::GroupDescList& groups);
ScriptValue records(const CoreI::FunctionDescList& functions);

} // namespace Ormel::Script
