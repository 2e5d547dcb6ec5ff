#pragma once
// Free functions that every B-spline entity shares: de Boor evaluation with
// two derivatives (scalars, homogeneous poles, rows of poles), rational
// curves and surfaces, Boehm knot insertion, Bezier decomposition, degree
// elevation, uniform clamped and approximation knot vectors, basis matrices,
// break parameters and multiplicities.
//
// A spline of n coefficients and degree p has n + p + 1 non-decreasing knots
// and n >= p + 1; its domain is [knots[p], knots[n]]. Evaluation clamps the
// parameter into the domain. Knot values are equal within 1e-12 where
// multiplicities count. The evaluators keep their work arrays per thread.

#include "Geom/Point2.h"
#include "Geom/Point3.h"
#include "Geom/Point4.h"

#include <vector>

namespace Ormel::CAD {

using PoleRow = std::vector<Geom::Point4>;
using PoleGrid = std::vector<PoleRow>;

// ExceptionCAD "Malformed BSpline" unless degree >= 0, count >= degree + 1
// and the knot count is count + degree + 1.
void checkBSpline(int degree, std::size_t knotCount, std::size_t coefficientCount);

double evaluateScalarBSpline(int degree, const std::vector<double>& knots, const std::vector<double>& coefficients,
                             double u, double* d1 = nullptr, double* d2 = nullptr);
Geom::Point4 evaluateHomogeneousBSpline(int degree, const std::vector<double>& knots, const PoleRow& poles, double u,
                                        Geom::Point4* d1 = nullptr, Geom::Point4* d2 = nullptr);
PoleRow evaluateBSplineRows(int degree, const std::vector<double>& knots, const PoleGrid& rows, double u,
                            PoleRow* d1 = nullptr, PoleRow* d2 = nullptr);
Geom::Point3 evaluateRationalCurve(int degree, const std::vector<double>& knots, const PoleRow& poles, double u,
                                   Geom::Point3* d1 = nullptr, Geom::Point3* d2 = nullptr);
Geom::Point3 evaluateRationalSurface(int degreeU, const std::vector<double>& knotsU, int degreeV,
                                     const std::vector<double>& knotsV, const PoleGrid& poles, bool uMajor, double u,
                                     double v, Geom::Point3* dU = nullptr, Geom::Point3* dV = nullptr,
                                     Geom::Point3* dUU = nullptr, Geom::Point3* dVV = nullptr,
                                     Geom::Point3* dUV = nullptr);

// Boehm insertion of one knot into every row (one shared knot vector). The
// value must lie in the domain and must not already have a multiplicity above
// the degree: ExceptionCAD "poles vector is empty", "cannot add a knot after
// the final knot", "cannot add a knot outside the spline's domain".
void insertKnotInRows(double u, PoleGrid& rows, std::vector<double>& knots);
// The spline cut to its domain: end knots of multiplicity degree + 1, the
// poles outside dropped. The shape over the domain is unchanged.
void clampToDomain(PoleRow& poles, std::vector<double>& knots);
// Clamps, then raises every interior knot to at least the degree: each knot
// span then carries an independent Bezier piece.
void decomposeIntoBezier(PoleRow& poles, std::vector<double>& knots);
// Degree + 1 with the same shape; every distinct knot gains one in
// multiplicity (a full-multiplicity junction stays a full one).
void elevateBSplineDegree(PoleRow& poles, std::vector<double>& knots);
std::vector<double> makeUniformClampedKnots(int degree, int poleCount, double start, double end);
// Knots averaged from the u (useFirst) or v values of the parameter pairs.
std::vector<double> computeApproximationKnots(int degree, int poleCount, bool useFirst,
                                              const std::vector<Geom::Point2>& parameters, bool startFlag,
                                              bool endFlag);
void computeBasisMatrix(int degree, const std::vector<double>& knots, const std::vector<double>& parameters,
                        std::vector<std::vector<double>>& values, std::vector<std::vector<double>>* d1 = nullptr,
                        std::vector<std::vector<double>>* d2 = nullptr);
// Knot values strictly inside the knot vector's domain ends and inside
// [lower, upper] where the spline is less than C^continuity.
std::vector<double> computeBreakParameters(int degree, const std::vector<double>& knots, double lower, double upper,
                                           int continuity);
int knotMultiplicity(double value, const std::vector<double>& knots);

} // namespace Ormel::CAD
