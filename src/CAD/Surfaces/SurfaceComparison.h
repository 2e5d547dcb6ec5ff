#pragma once
// Whether two surfaces describe the same geometry: the first is sampled
// 11 × 11 over a rectangle and each sample projected on the second. The
// flag `coversBothDirections` tells whether the far row and column of the
// samples project away from the start of the rectangle in both directions
// (false for a second surface running the other way).

#include "CAD/Surfaces/Bounds2D.h"

namespace Ormel::CAD {

class Surface;

// Over the intersection of both surfaces' bounds. ExceptionCAD with the
// message of the first infinite bound (±1e12) met, in the order first umin,
// umax, vmin, vmax, then the second's.
bool isSameSurface(const Surface& first, const Surface& second, double tolerance, bool* coversBothDirections);
// ExceptionCAD "The bounds giving in arguments is bigger than the first
// surface" (or "... second surface") for a rectangle outside either one.
bool isSameSurfaceInBounds(const Surface& first, const Surface& second, const Bounds2D& bounds, double tolerance,
                           bool* coversBothDirections);

} // namespace Ormel::CAD
