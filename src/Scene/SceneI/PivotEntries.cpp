// The entries that move occurrence pivots (their local frames) while every
// piece of geometry keeps its world place. The occurrences to change are
// collected first, parents before children, and changed afterwards: a
// child's new pivot is computed once its parent's compensation is in place.

#include "Geom/AABB.h"
#include "Geom/ExceptionGeom.h"
#include "Geom/GeomI/GeomConversions.h"
#include "Geom/Matrix4.h"
#include "Scene/Editing/Pivots.h"
#include "Scene/Module/ExceptionProductStructure.h"
#include "Scene/SceneI/EntryFrame.h"
#include "Scene/SceneI/Lookups.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Traversal/OccurrenceTraverser.h"
#include "Scene/Tree/Occurrence.h"

#include <cmath>
#include <vector>

namespace Ormel::SceneI {

namespace {

constexpr double pivotSingularDeterminant = 1e-12;

// The start occurrence and, with `applyToChildren`, its sub-tree in
// pre-order, collected under the read lock of the walk.
class PivotOccurrenceCollector : public Scene::OccurrenceTraverser {
public:
    explicit PivotOccurrenceCollector(bool applyToChildren) : applyToChildren_(applyToChildren) {}
    bool onEnterOccurrence(Scene::Occurrence* occurrence) override {
        visited.push_back(occurrence);
        return applyToChildren_;
    }
    std::vector<Scene::Occurrence*> visited;

private:
    bool applyToChildren_;
};

std::vector<Scene::Occurrence*> pivotWalk(Scene::Occurrence* start, bool applyToChildren) {
    PivotOccurrenceCollector collector(applyToChildren);
    collector.traverse(start);
    return collector.visited;
}

Geom::Matrix4 parentGlobalMatrix(const Scene::Occurrence* occurrence) {
    const Scene::Occurrence* parent = occurrence->getParent();
    return parent != nullptr ? parent->getGlobalMatrix() : Geom::Matrix4();
}

Geom::Point3 translationOf(const Geom::Matrix4& matrix) {
    return {matrix.m[3], matrix.m[7], matrix.m[11]};
}

Geom::Matrix4 withTranslation(Geom::Matrix4 matrix, const Geom::Point3& translation) {
    matrix.m[3] = translation.x;
    matrix.m[7] = translation.y;
    matrix.m[11] = translation.z;
    return matrix;
}

// A world point in the frame of the occurrence's parent; a singular parent
// frame keeps its axes as they are.
Geom::Point3 inParentFrame(const Scene::Occurrence* occurrence, const Geom::Point3& world) {
    const Geom::Matrix4 parent = parentGlobalMatrix(occurrence);
    if (std::abs(parent.determinant3()) < pivotSingularDeterminant)
        return world - translationOf(parent);
    return parent.inverse().transformPoint(world);
}

Geom::Point3 worldBoxCentre(const Geom::AABB& box) {
    return box.isValid() ? box.center() : Geom::Point3{0, 0, 0};
}

// The pivot becomes the occurrence's local frame: a singular one could not
// compensate the children and the part, so it is refused before any change.
void movePivot(Scene::Occurrence* occurrence, const Geom::Matrix4& pivot) {
    if (std::abs(pivot.determinant3()) < pivotSingularDeterminant)
        throw ExceptionProductStructure("Matrix is not invertible", "", "", 0);
    Scene::setPivot(occurrence, pivot);
}

// Translation t, rotation angles r (x, then y, then z) and scale s.
Geom::Matrix4 composePivot(const Geom::Point3& t, const Geom::Point3& r, const Geom::Point3& s) {
    if (s.x * s.x + s.y * s.y + s.z * s.z < 1e-12)
        throw Geom::ExceptionGeom("Scale vector is null", "", "", 0);
    const Geom::Matrix4 rotation = Geom::Matrix4::rotation(r.z, {0, 0, 1}) *
                                   Geom::Matrix4::rotation(r.y, {0, 1, 0}) *
                                   Geom::Matrix4::rotation(r.x, {1, 0, 0});
    return withTranslation(rotation * Geom::Matrix4::scaling3(s.x, s.y, s.z), t);
}

std::vector<Scene::Occurrence*> occurrencesOf(const CoreI::List<std::uint32_t>& ids) {
    std::vector<Scene::Occurrence*> occurrences;
    for (const std::uint32_t id : ids)
        if (Scene::Occurrence* occurrence = Scene::getOccurrence(id))
            occurrences.push_back(occurrence);
    return occurrences;
}

// The occurrences of each start's walk, in order, with their branches
// detached from prototypes: the changes below must not reach other
// instances.
std::vector<Scene::Occurrence*> detachedPivotWalks(const CoreI::List<std::uint32_t>& occurrences,
                                                   bool applyToChildren) {
    std::vector<Scene::Occurrence*> visited;
    for (Scene::Occurrence* start : occurrencesOf(occurrences)) {
        const std::vector<Scene::Occurrence*> walk = pivotWalk(start, applyToChildren);
        visited.insert(visited.end(), walk.begin(), walk.end());
    }
    return visited;
}

} // namespace

void setPivotOnly(std::uint32_t occurrence, const GeomI::Matrix4& pivot) {
    sceneEntry(
        "setPivotOnly",
        [&](Journal& journal) {
            recordId(journal, "occurrence", occurrence);
            if (Journal::isRecordingParameters())
                journal.addParameterText("pivot", GeomI::toEngine(pivot).toString(), true);
        },
        [&] { movePivot(occurrenceOrFail(occurrence, "invalid occurrence"), GeomI::toEngine(pivot)); });
}

void movePivotPointToOrigin(std::uint32_t occurrence, bool applyToChildren) {
    sceneEntry(
        "movePivotPointToOrigin",
        [&](Journal& journal) {
            recordId(journal, "occurrence", occurrence);
            recordBool(journal, "applyToChildren", applyToChildren);
        },
        [&] {
            Scene::Occurrence* start = occurrenceOrFail(occurrence, "invalid occurrence");
            for (Scene::Occurrence* visited : pivotWalk(start, applyToChildren)) {
                Geom::Point3 translation{0, 0, 0};
                if (visited == start)
                    translation = Geom::Point3{0, 0, 0} - translationOf(parentGlobalMatrix(start));
                movePivot(visited, withTranslation(visited->getTransform(), translation));
            }
        });
}

void movePivotPointToOccurrenceCenter(const CoreI::List<std::uint32_t>& occurrences, bool applyToChildren) {
    sceneEntry(
        "movePivotPointToOccurrenceCenter",
        [&](Journal& journal) {
            recordIds(journal, "occurrences", occurrences);
            recordBool(journal, "applyToChildren", applyToChildren);
        },
        [&] {
            for (Scene::Occurrence* start : occurrencesOf(occurrences))
                for (Scene::Occurrence* visited : pivotWalk(start, applyToChildren)) {
                    const Geom::Point3 centre = worldBoxCentre(visited->getWorldAABB());
                    movePivot(visited,
                              withTranslation(visited->getTransform(), inParentFrame(visited, centre)));
                }
        });
}

void movePivotPointToSelectionCenter(const CoreI::List<std::uint32_t>& occurrences) {
    sceneEntry(
        "movePivotPointToSelectionCenter",
        [&](Journal& journal) { recordIds(journal, "occurrences", occurrences); },
        [&] {
            const std::vector<Scene::Occurrence*> targets = occurrencesOf(occurrences);
            Geom::AABB common;
            for (Scene::Occurrence* occurrence : targets)
                common.add(occurrence->getWorldAABB());
            const Geom::Point3 centre = worldBoxCentre(common);
            for (Scene::Occurrence* occurrence : targets)
                movePivot(occurrence,
                          withTranslation(occurrence->getTransform(), inParentFrame(occurrence, centre)));
        });
}

} // namespace Ormel::SceneI

namespace Ormel::SceneI {

void movePivotPointToTargetedOccurrenceCenter(const CoreI::List<std::uint32_t>& occurrences,
                                              std::uint32_t target, bool applyToChildren) {
    sceneEntry(
        "movePivotPointToTargetedOccurrenceCenter",
        [&](Journal& journal) {
            recordIds(journal, "occurrences", occurrences);
            recordId(journal, "target", target);
            recordBool(journal, "applyToChildren", applyToChildren);
        },
        [&] {
            Scene::Occurrence* centreOf = Scene::getOccurrence(target);
            if (centreOf == nullptr)
                return;
            for (Scene::Occurrence* visited : detachedPivotWalks(occurrences, applyToChildren)) {
                visited->detachBranchFromPrototypes(true);
                const Geom::Point3 centre = worldBoxCentre(centreOf->getWorldAABB());
                const Geom::Point3 local = parentGlobalMatrix(visited).inverse().transformPoint(centre);
                movePivot(visited, withTranslation(visited->getTransform(), local));
            }
        });
}

void alignPivotPointToWorld(const CoreI::List<std::uint32_t>& occurrences, bool applyToChildren) {
    sceneEntry(
        "alignPivotPointToWorld",
        [&](Journal& journal) {
            recordIds(journal, "occurrences", occurrences);
            recordBool(journal, "applyToChildren", applyToChildren);
        },
        [&] {
            for (Scene::Occurrence* visited : detachedPivotWalks(occurrences, applyToChildren)) {
                visited->detachBranchFromPrototypes(true);
                const Geom::Matrix4 local = visited->getTransform();
                const Geom::Point3 scale{local.getColumn(0).length(), local.getColumn(1).length(),
                                         local.getColumn(2).length()};
                Geom::Point3 angles{0, 0, 0};
                if (visited->getParent() != nullptr) {
                    Geom::Point3 translation, parentScale;
                    parentGlobalMatrix(visited).inverse().decompose(translation, angles, parentScale);
                }
                movePivot(visited, composePivot(translationOf(local), angles, scale));
            }
        });
}

} // namespace Ormel::SceneI
