#pragma once
// Finds part occurrences that are likely copies of one another: about the
// same polygon count, box size and volume, at about the same place. Only a
// handful of numbers per part are compared (no geometry), the grouping is
// the Core's multi-criteria grouper.

#include "Core/Utilities/MultiCriteriaGrouper.h"
#include "Geom/AABB.h"
#include "Geom/Point3.h"

#include <vector>

namespace Ormel::Scene {

class Occurrence;

// Accepts an item whose box centre lies strictly closer than the maximum
// distance.
class DistanceValidator : public Core::MultiCriteriaGrouper::Validator {
public:
    DistanceValidator(const Geom::Point3& center, double maxDistance) : center(center), maxDistance(maxDistance) {}
    bool validate(const Validator& other) const override;

    Geom::Point3 center;
    double maxDistance;
};

// Accepts an item whose world box overlaps this one (touching counts).
class AABBOverlapValidator : public Core::MultiCriteriaGrouper::Validator {
public:
    explicit AABBOverlapValidator(const Geom::AABB& box) : box(box) {}
    bool validate(const Validator& other) const override;

    Geom::AABB box;
};

// 1 when a - b > tolerance, -1 when a - b < -tolerance, else 0.
int compareWithTolerance(double a, double b, double tolerance);

// Groups of at least two occurrences, in the grouper's order. Occurrences
// whose part (own or inherited) has no tessellated active shape are left
// out. A negative centre distance drops the centre criteria and the
// distance test; a ratio at 0 or below drops its criteria.
std::vector<std::vector<Occurrence*>> findDuplicatedParts(const std::vector<Occurrence*>& occurrences,
                                                          double acceptVolumeRatio, double acceptPolycountRatio,
                                                          double acceptAABBAxisRatio, double acceptAABBCenterDistance,
                                                          bool useOverlap);

} // namespace Ormel::Scene
