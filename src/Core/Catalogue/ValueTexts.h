#pragma once
// Value texts of interface descriptions ("geom.Point3(0,0,0)", "[1, 2]",
// "Pi") written as native expressions of the generated interface
// ("Point3(0, 0, 0)", "IntList(2).set(0, 1).set(1, 2)", "Pi()").

#include <string>

namespace Ormel::Core {

class ModuleDesc;
class TypeDesc;

// The text written as a value of `type` on behalf of module `in`: a constant
// of `in` ("Pi", "Core.Pi") or of a module it includes ("core.Pi", module
// name compared without case) becomes a call of its accessor; anything else
// is written by the type (TypeDesc::getNativeValue). Throws on a text that
// does not fit the type; nothing is returned half-written.
std::string writeNativeValue(const TypeDesc& type, const std::string& text, const ModuleDesc& in, bool qualified);

} // namespace Ormel::Core
