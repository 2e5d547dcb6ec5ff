#pragma once
// Entity type codes of the CAD module (the range 3000-3054). Every class
// answers its own code from getTypeId and accepts its bases' codes in
// isKindOf; 1 is the Core's Entity and 1000 the Geom module's GeomEntity.

#include <cstdint>

namespace Ormel::CAD::TypeCode {

inline constexpr std::int32_t Entity = 1;
inline constexpr std::int32_t GeomEntity = 1000;

inline constexpr std::int32_t CADEntity = 3000;
inline constexpr std::int32_t Curve = 3001;
inline constexpr std::int32_t LimitedCurve = 3002;
inline constexpr std::int32_t PeriodicCurve = 3003;
inline constexpr std::int32_t NURBSCurve = 3004;
inline constexpr std::int32_t LineCurve = 3005;
inline constexpr std::int32_t SegmentCurve = 3006;
inline constexpr std::int32_t BoundedCurve = 3009;
inline constexpr std::int32_t BezierCurve = 3011;
inline constexpr std::int32_t CircleCurve = 3012;
inline constexpr std::int32_t EllipseCurve = 3013;
inline constexpr std::int32_t ParabolaCurve = 3014;
inline constexpr std::int32_t HyperbolaCurve = 3015;

} // namespace Ormel::CAD::TypeCode
