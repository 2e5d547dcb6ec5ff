#pragma once
// The CAD module's compiled-in self-tests, in list order: conversions to
// NURBS, surface evaluation, point projection on curves and surfaces,
// rolling-ball evaluation and faces built on analytic surfaces.

#include "Core/Startup/UnitTestCase.h"

#include <memory>
#include <vector>

namespace Ormel::CAD {

// New tests, each with the module text "CAD" and its list position.
std::vector<std::unique_ptr<Core::UnitTestCase>> getAllTestCasesForCAD();

// The tolerance check of the tests: both bounds inclusive, and a difference
// that cannot be ordered (NaN) passes.
bool areClose(double value, double expected, double tolerance);

} // namespace Ormel::CAD
