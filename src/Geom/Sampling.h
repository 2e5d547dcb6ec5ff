#pragma once
// Random direction sampling for the ambient-occlusion baker.

namespace Ormel::Geom {

struct Point2;
struct Point3;

// Cosine-weighted direction of the hemisphere z >= 0 for a sample of the unit
// square (concentric square-to-disk mapping lifted onto the hemisphere); pdf
// receives its density z / pi.
Point3 sampleCosineHemisphere(const Point2& sample, double& pdf);

} // namespace Ormel::Geom
