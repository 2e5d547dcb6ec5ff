#include "Algo/API/AlgoEnumerations.h"

#include <span>

namespace Ormel::AlgoI {

namespace {

using EnumValue = Core::InterfaceLogger::EnumValue;

const EnumValue attributTypeValues[] = {{4020, "Patches"}, {4021, "PatchMaterials"}, {4022, "PatchBoundaries"},
                                        {4035, "UVs"},     {4036, "Normals"},        {4037, "Tangents"},
                                        {4038, "Binormals"}};
const EnumValue bakingMethodValues[] = {{0, "RayOnly"}, {1, "ProjOnly"}, {2, "RayAndProj"}};
const EnumValue computingQualityValues[] = {{0, "High"}, {1, "Medium"}, {2, "Low"}};
const EnumValue costEvaluationValues[] = {{0, "SumEvaluation"}, {1, "MaxEvaluation"}, {2, "AverageEvaluation"}};
const EnumValue createOccluderValues[] = {{0, "Occludee"}, {1, "Occluder"}};
const EnumValue elementFilterValues[] = {{0, "Polygons"}, {1, "Points"}, {2, "Hybrid"}};
const EnumValue mapTypeValues[] = {
    {0, "Diffuse"},   {1, "Normal"},   {2, "Opacity"},  {3, "Roughness"},  {4, "Specular"},  {5, "Metallic"},
    {6, "AO"},        {7, "PartId"},   {8, "MaterialId"}, {9, "AO16"},     {10, "AO32"},     {11, "AO64"},
    {12, "AO128"},    {13, "Bent16"},  {14, "Bent32"},  {15, "Bent64"},    {16, "Bent128"},  {17, "UV0"},
    {18, "UV1"},      {19, "UV2"},     {20, "Displacement"}, {21, "LocalPosition"}, {22, "GlobalPosition"}};
const EnumValue orientStrategyValues[] = {{0, "ExteriorOnly"},
                                          {1, "VisibilityOrExterior"},
                                          {2, "VisibilityByConnected"},
                                          {3, "VisibilityByPolygon"},
                                          {4, "ConformToMajority"}};
const EnumValue replaceByBoxTypeValues[] = {{0, "Minimum"}, {1, "LocallyAligned"}};
const EnumValue sawingModeValues[] = {{0, "SawOnly"}, {1, "SawAndSplit"}, {2, "KeepInside"}, {3, "KeepOutside"}};
const EnumValue selectionLevelValues[] = {{0, "Parts"}, {1, "Patches"}, {2, "Polygons"}};
const EnumValue smartHiddenTypeValues[] = {{0, "All"}, {1, "OnlyOuter"}, {2, "OnlyInners"}};
const EnumValue smartOrientStrategyValues[] = {{0, "VisibilityByConnected"}, {1, "VisibilityByPolygon"}};
const EnumValue uvGenerationModeValues[] = {{0, "NoUV"}, {1, "FastUV"}, {2, "UniformUV"}};

struct AlgoEnumTable {
    const char* name;
    std::span<const EnumValue> values;
};

AlgoEnumTable algoEnumTable(AlgoEnum type) {
    switch (type) {
    case AlgoEnum::AttributType: return {"AttributType", attributTypeValues};
    case AlgoEnum::BakingMethod: return {"BakingMethod", bakingMethodValues};
    case AlgoEnum::ComputingQuality: return {"ComputingQuality", computingQualityValues};
    case AlgoEnum::CostEvaluation: return {"CostEvaluation", costEvaluationValues};
    case AlgoEnum::CreateOccluder: return {"CreateOccluder", createOccluderValues};
    case AlgoEnum::ElementFilter: return {"ElementFilter", elementFilterValues};
    case AlgoEnum::MapType: return {"MapType", mapTypeValues};
    case AlgoEnum::OrientStrategy: return {"OrientStrategy", orientStrategyValues};
    case AlgoEnum::ReplaceByBoxType: return {"ReplaceByBoxType", replaceByBoxTypeValues};
    case AlgoEnum::SawingMode: return {"SawingMode", sawingModeValues};
    case AlgoEnum::SelectionLevel: return {"SelectionLevel", selectionLevelValues};
    case AlgoEnum::SmartHiddenType: return {"SmartHiddenType", smartHiddenTypeValues};
    case AlgoEnum::SmartOrientStrategy: return {"SmartOrientStrategy", smartOrientStrategyValues};
    case AlgoEnum::UVGenerationMode: return {"UVGenerationMode", uvGenerationModeValues};
    }
    return {"", {}};
}

} // namespace

std::string toJournalText(AlgoEnum type, std::int32_t value) {
    const AlgoEnumTable table = algoEnumTable(type);
    return Core::InterfaceLogger::enumText("Algo", table.name, value, table.values);
}

std::int32_t checkedEnumValue(AlgoEnum type, std::int32_t value) {
    toJournalText(type, value);
    return value;
}

void addEnumParameter(Core::InterfaceLogger& journal, std::string_view name, AlgoEnum type, std::int32_t value) {
    const AlgoEnumTable table = algoEnumTable(type);
    journal.addEnumParameter(name, value, false, "Algo", table.name, table.values);
}

} // namespace Ormel::AlgoI
