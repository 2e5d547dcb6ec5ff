#include "Scene/Duplicates/DuplicatedPartFinder.h"

#include "Core/Events/Progress.h"
#include "Polygonal/Mesh/Mesh.h"
#include "Scene/Components/Part.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"

#include <array>
#include <memory>

namespace Ormel::Scene {

using Grouper = Core::MultiCriteriaGrouper;

bool DistanceValidator::validate(const Validator& other) const {
    const auto& candidate = static_cast<const DistanceValidator&>(other);
    return center.distance(candidate.center) < maxDistance;
}

bool AABBOverlapValidator::validate(const Validator& other) const {
    const Geom::AABB& b = static_cast<const AABBOverlapValidator&>(other).box;
    if (!box.isValid() || !b.isValid())
        return false;
    for (int axis = 0; axis < 3; ++axis)
        if (box.low[axis] > b.high[axis] || b.low[axis] > box.high[axis])
            return false;
    return true;
}

int compareWithTolerance(double a, double b, double tolerance) {
    const double difference = a - b;
    if (difference > tolerance)
        return 1;
    if (difference < -tolerance)
        return -1;
    return 0;
}

namespace {

// The tessellated active shape's mesh of the occurrence's part, or null.
Polygonal::Mesh* duplicateCandidateMesh(const Occurrence* occurrence, bool& tessellated) {
    tessellated = false;
    auto* part = dynamic_cast<Part*>(occurrence->getComponent(TypeCode::Part, true));
    if (part == nullptr)
        return nullptr;
    TessellatedShape* shape = asTessellatedShape(part->getActiveShape());
    if (shape == nullptr)
        return nullptr;
    tessellated = true;
    return shape->getMesh();
}

// The axes by decreasing spread of the centres; on equal spread the later
// axis first.
std::array<int, 3> axesBySpread(const Geom::AABB& centers) {
    std::array<int, 3> axes{2, 1, 0};
    for (int i = 1; i < 3; ++i)
        for (int j = i; j > 0 && centers.extent(axes[j]) > centers.extent(axes[j - 1]); --j)
            std::swap(axes[j], axes[j - 1]);
    return axes;
}

} // namespace

std::vector<std::vector<Occurrence*>> findDuplicatedParts(const std::vector<Occurrence*>& occurrences,
                                                          double acceptVolumeRatio, double acceptPolycountRatio,
                                                          double acceptAABBAxisRatio, double acceptAABBCenterDistance,
                                                          bool useOverlap) {
    Core::Progress progress(2, "");
    const bool useCenters = compareWithTolerance(acceptAABBCenterDistance, 0, 1e-12) != -1;

    std::vector<Geom::AABB> boxes;
    boxes.reserve(occurrences.size());
    Geom::AABB centers;
    for (const Occurrence* occurrence : occurrences) {
        boxes.push_back(occurrence->getWorldAABB());
        centers.add(Geom::AABB(boxes.back().center(), boxes.back().center()));
    }
    const std::array<int, 3> axes = axesBySpread(centers);
    progress.advance();

    std::vector<double> tolerances;
    if (useCenters)
        tolerances.insert(tolerances.end(), 3, acceptAABBCenterDistance);
    if (acceptVolumeRatio > 0)
        tolerances.push_back(acceptVolumeRatio);
    if (acceptPolycountRatio > 0)
        tolerances.push_back(acceptPolycountRatio);
    if (acceptAABBAxisRatio > 0)
        tolerances.insert(tolerances.end(), 3, acceptAABBAxisRatio);
    const std::size_t validatorCount = (useCenters ? 1 : 0) + (useOverlap ? 1 : 0);
    // Without a criterion nothing can be alike.
    if (tolerances.empty())
        return {};

    std::vector<Grouper::Item*> items;
    std::vector<std::unique_ptr<Grouper::Item>> owned;
    {
        Core::Progress perOccurrence(static_cast<std::int32_t>(occurrences.size()), "");
        for (std::size_t i = 0; i < occurrences.size(); ++i) {
            perOccurrence.advance();
            bool tessellated = false;
            Polygonal::Mesh* mesh = duplicateCandidateMesh(occurrences[i], tessellated);
            if (!tessellated)
                continue;
            const Geom::AABB& box = boxes[i];
            const Geom::Point3 center = box.center();
            std::vector<Grouper::Criterion*> criteria;
            if (useCenters)
                for (int axis : axes)
                    criteria.push_back(new Grouper::DoubleCriterion(center[axis]));
            if (acceptVolumeRatio > 0)
                criteria.push_back(new Grouper::DoubleRatioCriterion(box.volume()));
            if (acceptPolycountRatio > 0)
                criteria.push_back(new Grouper::IntRatioCriterion(
                    mesh != nullptr ? mesh->triangleCount() + mesh->quadrangleCount() : 0));
            if (acceptAABBAxisRatio > 0)
                for (int axis = 0; axis < 3; ++axis)
                    criteria.push_back(new Grouper::DoubleRatioCriterion(box.extent(axis)));
            std::vector<Grouper::Validator*> validators;
            if (useCenters)
                validators.push_back(new DistanceValidator(center, acceptAABBCenterDistance));
            if (useOverlap)
                validators.push_back(new AABBOverlapValidator(box));
            owned.push_back(std::make_unique<Grouper::Item>(std::move(criteria), std::move(validators),
                                                            occurrences[i]));
            items.push_back(owned.back().get());
        }
    }
    // The grouper owns the items once it has accepted them.
    Grouper grouper(items, tolerances, validatorCount);
    for (auto& item : owned)
        (void)item.release();
    progress.advance();

    std::vector<std::vector<Occurrence*>> groups;
    for (const Grouper::Group& group : grouper.getGroups()) {
        std::vector<Occurrence*>& members = groups.emplace_back();
        for (const Grouper::Item* item : group)
            members.push_back(static_cast<Occurrence*>(item->payload));
    }
    return groups;
}

} // namespace Ormel::Scene
