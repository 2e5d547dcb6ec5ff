// The entries that push matrices down the tree and into the geometry, so
// that the tree carries identities while every shape keeps its place.

#include "Core/Logging/Log.h"
#include "Geom/GeomEntity.h"
#include "Geom/Matrix4.h"
#include "Scene/Components/Part.h"
#include "Scene/Editing/Pivots.h"
#include "Scene/Module/ExceptionProductStructure.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Module/TypeCodes.h"
#include "Scene/SceneI/EntryFrame.h"
#include "Scene/SceneI/Lookups.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"

#include <cstring>
#include <set>
#include <vector>

namespace Ormel::SceneI {

namespace {

Scene::Occurrence* resetRootOrFail(std::uint32_t id) {
    if (id == 0)
        return Scene::OrmelScene::instance()->getMainRoot();
    return occurrenceOrFail(id, "%d is an invalid occurrence identifier");
}

bool isExactIdentity(const Geom::Matrix4& matrix) {
    const Geom::Matrix4 identity;
    return std::memcmp(matrix.m, identity.m, sizeof(matrix.m)) == 0;
}

void applyToShape(Scene::Shape* shape, const Geom::Matrix4& matrix) {
    if (shape == nullptr)
        return;
    // One set per shape: geometry shared inside the shape moves once.
    Geom::TransformedSet transformed;
    shape->applyTransform(matrix, transformed);
}

void moveTransformIntoShapes(Scene::Part* part) {
    const Geom::Matrix4 matrix = part->getTransform();
    if (isExactIdentity(matrix))
        return;
    applyToShape(part->getTessellatedShape(), matrix);
    applyToShape(part->getBRepShapeModified(), matrix);
    if (part->getBRepShapeInitial() != part->getBRepShapeModified())
        applyToShape(part->getBRepShapeInitial(), matrix);
    part->setTransform(Geom::Matrix4());
}

// Every part of the sub-tree once (instances share their prototype's).
void resetPartTransforms(Scene::Occurrence* root) {
    std::set<Scene::Part*> seen;
    for (Scene::Occurrence* occurrence : Scene::findWithComponent(root, Scene::TypeCode::Part, true)) {
        auto* part = dynamic_cast<Scene::Part*>(occurrence->getComponent(Scene::TypeCode::Part, true));
        if (part == nullptr || !seen.insert(part).second)
            continue;
        try {
            moveTransformIntoShapes(part);
        } catch (const Exception& error) {
            // One part's failure does not stop the others.
            Core::printError("%s\n", error.getMessage().c_str());
        }
    }
}

} // namespace

void resetTransform(std::uint32_t root, bool recursive, bool keepInstantiation, bool keepPartTransform) {
    sceneEntry(
        "resetTransform",
        [&](Journal& journal) {
            recordId(journal, "root", root);
            recordBool(journal, "recursive", recursive);
            recordBool(journal, "keepInstantiation", keepInstantiation);
            recordBool(journal, "keepPartTransform", keepPartTransform);
        },
        [&] {
            Scene::VariantRecordingBlocker blocker;
            Scene::Occurrence* start = resetRootOrFail(root);
            if (!keepInstantiation)
                start->makeSubTreeUnique(true);
            Geom::Matrix4 intoRootsParent;
            if (Scene::Occurrence* parent = start->getParent())
                intoRootsParent = parent->getGlobalMatrix().inverse();
            Scene::resetTransform(start, intoRootsParent, true, recursive, Geom::Matrix4());
            if (!keepPartTransform)
                resetPartTransforms(start);
        });
}

void resetPartTransform(std::uint32_t root) {
    sceneEntry(
        "resetPartTransform", [&](Journal& journal) { recordId(journal, "root", root); },
        [&] {
            Scene::VariantRecordingBlocker blocker;
            resetPartTransforms(resetRootOrFail(root));
        });
}

} // namespace Ormel::SceneI
