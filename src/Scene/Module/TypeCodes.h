#pragma once
// The type codes of the Scene module's entity classes (12000 to 12041; the
// Core's factory hands this whole range to the module named "Scene").

#include <cstdint>

namespace Ormel::Scene::TypeCode {

inline constexpr std::int32_t First = 12000;
inline constexpr std::int32_t Occurrence = 12000;
inline constexpr std::int32_t Component = 12001;
inline constexpr std::int32_t Part = 12002;
inline constexpr std::int32_t Shape = 12003;
inline constexpr std::int32_t BRepShape = 12004;
inline constexpr std::int32_t TessellatedShape = 12005;
inline constexpr std::int32_t VisualBehavior = 12006;
inline constexpr std::int32_t PMIComponent = 12007;
inline constexpr std::int32_t InteractionBehavior = 12010;
inline constexpr std::int32_t AlternativeTree = 12011;
inline constexpr std::int32_t LightComponent = 12013;
inline constexpr std::int32_t Metadata = 12018;
inline constexpr std::int32_t Variant = 12019;
inline constexpr std::int32_t VariantComponent = 12020;
inline constexpr std::int32_t VariantDefinition = 12021;
inline constexpr std::int32_t SpawnComponent = 12022;
inline constexpr std::int32_t Keyframe = 12024;
inline constexpr std::int32_t AnimCurve = 12025;
inline constexpr std::int32_t AnimPropertyBinder = 12026;
inline constexpr std::int32_t AnimPropertyBinderSimple = 12027;
inline constexpr std::int32_t AnimPropertyBinderMatrix4 = 12028;
inline constexpr std::int32_t AnimChannel = 12029;
inline constexpr std::int32_t AnimChannelSimple = 12030;
inline constexpr std::int32_t AnimChannelComposed = 12031;
inline constexpr std::int32_t AnimChannelVector3 = 12032;
inline constexpr std::int32_t AnimChannelMatrix4 = 12033;
inline constexpr std::int32_t Animation = 12034;
inline constexpr std::int32_t AnimationComponent = 12036;
inline constexpr std::int32_t JointComponent = 12037;
inline constexpr std::int32_t Joint = 12038;
inline constexpr std::int32_t JointShape = 12040;
inline constexpr std::int32_t Widget = 12039;
inline constexpr std::int32_t Last = 12041;

// Codes of the neighbouring modules that scene entities refer to.
inline constexpr std::int32_t Entity = 1;
inline constexpr std::int32_t GeomEntity = 1000;
inline constexpr std::int32_t Mesh = 4041;
inline constexpr std::int32_t Material = 11001;

} // namespace Ormel::Scene::TypeCode
