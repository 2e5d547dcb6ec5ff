#pragma once
// The journal texts of the scene's parameter types and the recorders that
// the scene entries use. Identifiers, identifier lists and matrices are
// marked (kept out of the analytics payload); texts reach the SCRIPT lines
// as escaped Python literals, so that the journal replays the call made.

#include "Core/Logging/InterfaceLogger.h"
#include "Glue/SceneI.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Ormel::SceneI {

using Journal = Core::InterfaceLogger;
using TextStyle = Core::InterfaceLogger::TextStyle;

// "scene.ComponentType.Part" ... ; a value outside the enumeration throws
// "invalid value %d for enum type Scene.ComponentType" (the same for the
// other two).
std::string formatComponentType(std::int32_t value);
std::string formatMergeHiddenPartsMode(std::int32_t value);
std::string formatVisibilityMode(std::int32_t value);
// "PropertyValue(" quoted name ", " quoted value ")".
std::string formatPropertyValue(std::string_view name, std::string_view value, TextStyle style);
// "[" each matrix as "[[a, b, c, d], ...]" joined by ", " "]".
std::string formatMatrix4List(const CoreI::List<GeomI::Matrix4>& matrices);
// "PackedTree(" the eight fields in declaration order ")".
std::string formatPackedTree(const PackedTree& tree, TextStyle style);

void recordId(Journal& journal, const char* name, std::uint32_t id);
void recordIds(Journal& journal, const char* name, const CoreI::List<std::uint32_t>& ids);
void recordText(Journal& journal, const char* name, const CoreI::String& text);
void recordBool(Journal& journal, const char* name, bool value);
void recordInt(Journal& journal, const char* name, std::int32_t value);
void recordInts(Journal& journal, const char* name, const CoreI::List<std::int32_t>& values);
void recordMatrices(Journal& journal, const char* name, const CoreI::List<GeomI::Matrix4>& matrices);
void recordColorAlpha(Journal& journal, const char* name, const CoreI::ColorAlpha& color);
void recordAABB(Journal& journal, const char* name, const GeomI::AABB& box);
// The enumeration is checked whether or not parameters are recorded: a
// value outside it fails before the operation runs.
void recordVisibilityMode(Journal& journal, const char* name, std::int32_t value);
void recordPackedTree(Journal& journal, const char* name, const PackedTree& tree);

} // namespace Ormel::SceneI
