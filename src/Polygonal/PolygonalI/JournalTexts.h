#pragma once
// The journal texts of the polygonal module's scripting values, in the form
// of script expressions: structures as constructor calls with their fields
// in order, enumeration values as "polygonal.<Type>.<NAME>", lists between
// brackets. An enumeration value outside its type raises an Exception
// "invalid value %d for enum type Polygonal.<Type>".

#include "Core/Logging/InterfaceLogger.h"
#include "Glue/PolygonalI.h"

#include <cstdint>
#include <span>
#include <string>

namespace Ormel::PolygonalI {

std::span<const Core::InterfaceLogger::EnumValue> styleTypeValues();
std::span<const Core::InterfaceLogger::EnumValue> topologyDimensionMaskValues();
std::span<const Core::InterfaceLogger::EnumValue> topologyConnectivityMaskValues();

std::string styleTypeText(std::int32_t value);
std::string topologyDimensionMaskText(std::int32_t value);
std::string topologyConnectivityMaskText(std::int32_t value);
// The connectivity is examined first: with both values invalid, its
// message is the one raised.
std::string topologyCategoryMaskText(std::int32_t dimension, std::int32_t connectivity);

std::string toString(const DressedPoly& poly);
std::string toString(const StylizedLine& line);
std::string toString(const MeshDefinition& definition);
std::string toString(const CoreI::List<MeshDefinition>& definitions);
// "%llu" values between brackets.
std::string toString(const CoreI::List<std::uint64_t>& values);
// Each matrix as the list of its rows.
std::string toString(const CoreI::List<GeomI::Matrix4>& matrices);

// Appends the mask's text under `name` when parameters are recorded; no text
// is made otherwise.
void recordTopologyCategoryMask(Core::InterfaceLogger& journal, std::string_view name, std::int32_t dimension,
                                std::int32_t connectivity, bool mark);

} // namespace Ormel::PolygonalI
