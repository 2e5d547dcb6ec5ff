#pragma once
// The tolerances shared by the whole geometry module.

namespace Ormel::Geom {

// Coordinates and matrix elements closer than this are equal; a vector whose
// squared length is below it is null.
inline constexpr double GeomTolerance = 1e-12;
// Determinants and squared cross products below this are degenerate.
inline constexpr double GeomDegenerateTolerance = 1e-19;
// Stands for an infinite value.
inline constexpr double GeomInfinity = 1e12;

} // namespace Ormel::Geom
