// The entries that read and change occurrence matrices and make mirrored
// copies of occurrences.

#include "Core/Logging/Log.h"
#include "Geom/Angles.h"
#include "Geom/GeomI/GeomConversions.h"
#include "Geom/Matrix4.h"
#include "Scene/Module/ExceptionProductStructure.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/SceneI/EntryFrame.h"
#include "Scene/SceneI/Lookups.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Tree/Occurrence.h"

namespace Ormel::SceneI {

namespace {

constexpr Journal::EnumValue symmetryPlaneValues[] = {{0, "YZ"}, {1, "ZX"}, {2, "XY"}};

void recordMatrixParameter(Journal& journal, const char* name, const GeomI::Matrix4& matrix) {
    if (Journal::isRecordingParameters())
        journal.addParameterText(name, GeomI::toEngine(matrix).toString(), true);
}

Scene::Occurrence* transformedOccurrence(std::uint32_t id) {
    return occurrenceOrFail(id, "invalid occurrence");
}

Geom::ITransformable& transformableOf(Scene::Occurrence* occurrence) {
    Geom::ITransformable* transformable = occurrence->getTransformable();
    if (transformable == nullptr)
        throw ExceptionProductStructure("this occurrence is not transformable", "", "", 0);
    return *transformable;
}

// The given transformation acts in the parent's frame, after the existing
// local matrix.
void premultiplyLocalMatrix(Scene::Occurrence* occurrence, const Geom::Matrix4& matrix) {
    Geom::ITransformable& transformable = transformableOf(occurrence);
    transformable.setMatrix(matrix * occurrence->getTransform());
}

} // namespace

GeomI::Matrix4 getLocalMatrix(std::uint32_t occurrence) {
    return sceneEntry(
        "getLocalMatrix", [&](Journal& journal) { recordId(journal, "occurrence", occurrence); },
        [&] { return GeomI::toInterface(transformedOccurrence(occurrence)->getTransform()); });
}

GeomI::Matrix4 getGlobalMatrix(std::uint32_t occurrence) {
    return sceneEntry(
        "getGlobalMatrix", [&](Journal& journal) { recordId(journal, "occurrence", occurrence); },
        [&] { return GeomI::toInterface(transformedOccurrence(occurrence)->getGlobalMatrix()); });
}

void setLocalMatrix(std::uint32_t occurrence, const GeomI::Matrix4& matrix) {
    sceneEntry(
        "setLocalMatrix",
        [&](Journal& journal) {
            recordId(journal, "occurrence", occurrence);
            recordMatrixParameter(journal, "matrix", matrix);
        },
        [&] { transformableOf(transformedOccurrence(occurrence)).setMatrix(GeomI::toEngine(matrix)); });
}

void applyTransformation(std::uint32_t occurrence, const GeomI::Matrix4& matrix) {
    sceneEntry(
        "applyTransformation",
        [&](Journal& journal) {
            recordId(journal, "occurrence", occurrence);
            recordMatrixParameter(journal, "matrix", matrix);
        },
        [&] { premultiplyLocalMatrix(transformedOccurrence(occurrence), GeomI::toEngine(matrix)); });
}

void rotate(std::uint32_t occurrence, const GeomI::Vector3& axis, double angle) {
    sceneEntry(
        "rotate",
        [&](Journal& journal) {
            recordId(journal, "occurrence", occurrence);
            journal.addPointParameter("axis", axis, false);
            journal.addDoubleParameter("angle", angle, false);
        },
        [&] {
            Scene::Occurrence* target = transformedOccurrence(occurrence);
            // Built first: a malformed axis fails before any change.
            const Geom::Matrix4 rotation =
                Geom::Matrix4::rotation(Geom::degreesToRadians(angle), GeomI::toEngine(axis));
            premultiplyLocalMatrix(target, rotation);
        });
}

void createSymmetry(const CoreI::List<std::uint32_t>& occurrences, std::int32_t plane) {
    sceneEntry(
        "createSymmetry",
        [&](Journal& journal) {
            recordIds(journal, "occurrences", occurrences);
            // Checked whether or not parameters are printed: a plane outside
            // the enumeration fails before anything is copied.
            std::string text = Journal::enumText("Geom", "Plane", plane, symmetryPlaneValues);
            journal.addParameterText("plane", std::move(text), false);
        },
        [&] {
            Geom::Matrix4 mirror;
            mirror.m[static_cast<std::size_t>(plane) * 5] = -1;
            Scene::Occurrence* mainRoot = Scene::OrmelScene::instance()->getMainRoot();
            for (const std::uint32_t id : occurrences) {
                Scene::Occurrence* source = Scene::getOccurrence(id);
                if (source == nullptr)
                    continue;
                if (source->getParent() == nullptr) {
                    Core::printError("Cannot create a symmetry of the root node\n");
                    continue;
                }
                Scene::Occurrence* copy = Scene::Occurrence::createInstance(source, "");
                copy->setName(source->getName() + "_Sym");
                copy->setTransform(mirror * source->getGlobalMatrix());
                mainRoot->addChildUnsafe(copy);
            }
        });
}

} // namespace Ormel::SceneI
