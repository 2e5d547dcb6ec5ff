#pragma once
// Copies of catalogue descriptions as interface records. Type names that do
// not resolve make the conversion throw the catalogue's lookup error
// ("Unknown type \"%s\" !").

#include "Core/CoreI/DescRecords.h"

namespace Ormel::Core {
class EventDesc;
class FunctionDesc;
class GroupDesc;
class ModuleDesc;
class ParameterDesc;
class TypeDesc;
} // namespace Ormel::Core

namespace Ormel::CoreI {

TypeDesc toTypeRecord(const Core::TypeDesc& type);
ParameterDesc toParameterRecord(const Core::ParameterDesc& parameter);
FunctionDesc toFunctionRecord(const Core::FunctionDesc& function);
// Every function of the group, in name order; included functions are not
// part of it.
GroupDesc toGroupRecord(const Core::GroupDesc& group);
// The module's groups in name order, under `name`.
ModuleDesc toModuleRecord(const Core::ModuleDesc& module);
EventDesc toEventRecord(const Core::EventDesc& event);

} // namespace Ormel::CoreI
