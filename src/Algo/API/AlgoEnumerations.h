#pragma once
// The enumerations of the algo scripting module: their journal texts
// ("algo.SawingMode.SawOnly") and the check that implementations make before
// they branch on a value, which may reach them unchecked when the journal
// records no parameters. Both refuse a value outside the type with
// Ormel::Exception "invalid value %d for enum type Algo.<Name>".

#include "Core/Logging/InterfaceLogger.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Ormel::AlgoI {

enum class AlgoEnum {
    AttributType,
    BakingMethod,
    ComputingQuality,
    CostEvaluation,
    CreateOccluder,
    ElementFilter,
    MapType,
    OrientStrategy,
    ReplaceByBoxType,
    SawingMode,
    SelectionLevel,
    SmartHiddenType,
    SmartOrientStrategy,
    UVGenerationMode,
};

std::string toJournalText(AlgoEnum type, std::int32_t value);
// Throws as toJournalText for a value outside the type; returns the value.
std::int32_t checkedEnumValue(AlgoEnum type, std::int32_t value);
// The recorder of an enumeration parameter: records the value's text when
// parameters are recorded, and neither formats nor checks it otherwise.
void addEnumParameter(Core::InterfaceLogger& journal, std::string_view name, AlgoEnum type, std::int32_t value);

} // namespace Ormel::AlgoI
