#pragma once
// Entity type codes of the CAD module (the range 3000-3054). Every class
// answers its own code from getTypeId and accepts its bases' codes in
// isKindOf; 1 is the Core's Entity and 1000 the Geom module's GeomEntity.
// 3041 and 3054 name no class.

#include <cstdint>

namespace Ormel::CAD::TypeCode {

inline constexpr std::int32_t Entity = 1;
inline constexpr std::int32_t GeomEntity = 1000;

inline constexpr std::int32_t First = 3000;
inline constexpr std::int32_t Last = 3054;

inline constexpr std::int32_t CADEntity = 3000;
inline constexpr std::int32_t Curve = 3001;
inline constexpr std::int32_t LimitedCurve = 3002;
inline constexpr std::int32_t PeriodicCurve = 3003;
inline constexpr std::int32_t NURBSCurve = 3004;
inline constexpr std::int32_t LineCurve = 3005;
inline constexpr std::int32_t SegmentCurve = 3006;
inline constexpr std::int32_t PolylineCurve = 3007;
inline constexpr std::int32_t SurfacicCurve = 3008;
inline constexpr std::int32_t BoundedCurve = 3009;
inline constexpr std::int32_t CompositeCurve = 3010;
inline constexpr std::int32_t BezierCurve = 3011;
inline constexpr std::int32_t CircleCurve = 3012;
inline constexpr std::int32_t EllipseCurve = 3013;
inline constexpr std::int32_t ParabolaCurve = 3014;
inline constexpr std::int32_t HyperbolaCurve = 3015;
inline constexpr std::int32_t HermiteCurve = 3016;
inline constexpr std::int32_t IntersectionCurve = 3017;
inline constexpr std::int32_t TransformedCurve = 3018;
inline constexpr std::int32_t Surface = 3019;
inline constexpr std::int32_t LimitedSurface = 3020;
inline constexpr std::int32_t PeriodicSurface = 3021;
inline constexpr std::int32_t BilinearSurface = 3022;
inline constexpr std::int32_t NURBSSurface = 3023;
inline constexpr std::int32_t BezierSurface = 3024;
inline constexpr std::int32_t PlaneSurface = 3025;
inline constexpr std::int32_t RevolutionSurface = 3026;
inline constexpr std::int32_t TabulatedCylinderSurface = 3027;
inline constexpr std::int32_t RuledSurface = 3028;
inline constexpr std::int32_t OffsetSurface = 3029;
inline constexpr std::int32_t CylinderSurface = 3030;
inline constexpr std::int32_t ConeSurface = 3031;
inline constexpr std::int32_t TorusSurface = 3032;
inline constexpr std::int32_t SphereSurface = 3033;
inline constexpr std::int32_t CoonsSurface = 3034;
inline constexpr std::int32_t TriangularCoonsSurface = 3035;
inline constexpr std::int32_t NagataPatchSurface = 3036;
inline constexpr std::int32_t RollingBallSurface = 3037;
inline constexpr std::int32_t Model = 3038;
inline constexpr std::int32_t Shape = 3039;
inline constexpr std::int32_t Vertex = 3040;
inline constexpr std::int32_t Loop = 3042;
inline constexpr std::int32_t Edge = 3043;
inline constexpr std::int32_t Domain = 3044;
inline constexpr std::int32_t Face = 3045;
inline constexpr std::int32_t ClosedShell = 3046;
inline constexpr std::int32_t OpenShell = 3047;
inline constexpr std::int32_t Body = 3048;
inline constexpr std::int32_t OffsetCurve = 3049;
inline constexpr std::int32_t CurveExtrusionSurface = 3050;
inline constexpr std::int32_t HelixCurve = 3051;
inline constexpr std::int32_t EllipticConeSurface = 3052;
inline constexpr std::int32_t CoEdge = 3053;

} // namespace Ormel::CAD::TypeCode
