#pragma once
// Oriented bounding box of a point set by principal component analysis, and
// the best-fitting plane derived from it.

#include <vector>

namespace Ormel::Geom {

struct OBB;
struct Plane;
struct Point3;

// A right-handed box along the covariance eigenvectors, oriented so that the
// centroid lies on the corner's side of the centre along every axis, with the
// most lopsided axis last. Raises ExceptionNumerical when the eigen-solver
// does not converge.
void computePrincipalAxes(OBB& out, const std::vector<Point3>& points);
// Through the principal box's centre, normal to its two longest edges.
void computeMeanPlane(Plane& out, const std::vector<Point3>& points);
// Indices of the n largest values, ascending by value; among equal values
// the earliest index is dropped first.
std::vector<int> largestValueIndices(const std::vector<double>& values, int n);

} // namespace Ormel::Geom
