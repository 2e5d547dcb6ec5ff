// The journalled entries of the UV mapping functions, the fitting queries and
// the auto-value entries of the four shape projections.

#include "Algo/Module/AlgoInterfaceImpl.h"
#include "Core/CoreI/ApiEntry.h"
#include "Geom/GeomI/GeomJournal.h"
#include "Glue/AlgoI.h"

#include <string>

namespace Ormel::AlgoI {

namespace {

using UVJournal = Core::InterfaceLogger;

std::string uvShapeNumber(double value) {
    return UVJournal::doubleText(value);
}

std::string toJournalText(const Box& box) {
    return "Box(" + box.position.toString() + ", " + uvShapeNumber(box.length) + ", " + uvShapeNumber(box.height) +
           ", " + uvShapeNumber(box.depth) + ")";
}
std::string toJournalText(const Cylinder& cylinder) {
    return "Cylinder(" + cylinder.position.toString() + ", " + uvShapeNumber(cylinder.radius) + ", " +
           uvShapeNumber(cylinder.length) + ")";
}
std::string toJournalText(const Plane& plane) {
    return "Plane(" + plane.position.toString() + ", " + uvShapeNumber(plane.length) + ", " +
           uvShapeNumber(plane.height) + ")";
}
std::string toJournalText(const Sphere& sphere) {
    return "Sphere(" + sphere.position.toString() + ", " + uvShapeNumber(sphere.radius) + ")";
}

template <typename Shape> void recordUVShape(UVJournal& journal, const char* name, const Shape& shape) {
    if (UVJournal::isRecordingParameters())
        journal.addParameterText(name, toJournalText(shape), false);
}

void recordUVOccurrences(UVJournal& journal, const CoreI::List<std::uint32_t>& occurrences) {
    journal.addUIntListParameter("occurrences", occurrences, true);
}

// The channel and override flag that end every projection's parameters.
void recordUVTarget(UVJournal& journal, std::int32_t channel, bool overrideExistingUVs) {
    journal.addIntParameter("channel", channel, false);
    journal.addBoolParameter("overrideExistingUVs", overrideExistingUVs, false);
}

CoreI::AutoValueReturn uvAutoValue(CoreI::StringPairList pairs) {
    CoreI::AutoValueReturn result;
    result.values = std::move(pairs);
    return result;
}

} // namespace

void mapUvOnAABB(const CoreI::List<std::uint32_t>& occurrences, bool useLocalAABB, double uv3dSize,
                 std::int32_t channel, bool overrideExistingUVs) {
    CoreI::journalledEntry(
        "algo", "mapUvOnAABB", {},
        [&](UVJournal& journal) {
            recordUVOccurrences(journal, occurrences);
            journal.addBoolParameter("useLocalAABB", useLocalAABB, false);
            journal.addDoubleParameter("uv3dSize", uv3dSize, false);
            recordUVTarget(journal, channel, overrideExistingUVs);
        },
        [&] { AlgoInterfaceImpl::mapUvOnAABB(occurrences, useLocalAABB, uv3dSize, channel, overrideExistingUVs); });
}

void mapUvOnCubicAABB(const CoreI::List<std::uint32_t>& occurrences, double uv3dSize, std::int32_t channel,
                      bool overrideExistingUVs) {
    CoreI::journalledEntry(
        "algo", "mapUvOnCubicAABB", {},
        [&](UVJournal& journal) {
            recordUVOccurrences(journal, occurrences);
            journal.addDoubleParameter("uv3dSize", uv3dSize, false);
            recordUVTarget(journal, channel, overrideExistingUVs);
        },
        [&] { AlgoInterfaceImpl::mapUvOnCubicAABB(occurrences, uv3dSize, channel, overrideExistingUVs); });
}

void mapUvOnCustomAABB(const CoreI::List<std::uint32_t>& occurrences, const GeomI::AABB& aabb, double uv3dSize,
                       std::int32_t channel, bool overrideExistingUVs) {
    CoreI::journalledEntry(
        "algo", "mapUvOnCustomAABB", {},
        [&](UVJournal& journal) {
            recordUVOccurrences(journal, occurrences);
            journal.addAABBParameter("aabb", aabb, false);
            journal.addDoubleParameter("uv3dSize", uv3dSize, false);
            recordUVTarget(journal, channel, overrideExistingUVs);
        },
        [&] { AlgoInterfaceImpl::mapUvOnCustomAABB(occurrences, aabb, uv3dSize, channel, overrideExistingUVs); });
}

void mapUvOnMBB(const CoreI::List<std::uint32_t>& occurrences, bool useLocalMBB, double uv3dSize,
                std::int32_t channel, bool overrideExistingUVs) {
    CoreI::journalledEntry(
        "algo", "mapUvOnMBB", {},
        [&](UVJournal& journal) {
            recordUVOccurrences(journal, occurrences);
            journal.addBoolParameter("useLocalMBB", useLocalMBB, false);
            journal.addDoubleParameter("uv3dSize", uv3dSize, false);
            recordUVTarget(journal, channel, overrideExistingUVs);
        },
        [&] { AlgoInterfaceImpl::mapUvOnMBB(occurrences, useLocalMBB, uv3dSize, channel, overrideExistingUVs); });
}

void mapUvOnBox(const CoreI::List<std::uint32_t>& occurrences, const Box& box, std::int32_t channel,
                bool overrideExistingUVs) {
    CoreI::journalledEntry(
        "algo", "mapUvOnBox", {},
        [&](UVJournal& journal) {
            recordUVOccurrences(journal, occurrences);
            recordUVShape(journal, "box", box);
            recordUVTarget(journal, channel, overrideExistingUVs);
        },
        [&] {
            AlgoInterfaceImpl::mapUvOnBox(occurrences, box.position, box.length, box.height, box.depth, channel,
                                          overrideExistingUVs);
        });
}

void mapUvOnCylinder(const CoreI::List<std::uint32_t>& occurrences, const Cylinder& cylinder, std::int32_t channel,
                     bool overrideExistingUVs) {
    CoreI::journalledEntry(
        "algo", "mapUvOnCylinder", {},
        [&](UVJournal& journal) {
            recordUVOccurrences(journal, occurrences);
            recordUVShape(journal, "cylinder", cylinder);
            recordUVTarget(journal, channel, overrideExistingUVs);
        },
        [&] {
            AlgoInterfaceImpl::mapUvOnCylinder(occurrences, cylinder.position, cylinder.radius, cylinder.length,
                                               channel, overrideExistingUVs);
        });
}

void mapUvOnPlane(const CoreI::List<std::uint32_t>& occurrences, const Plane& plane, std::int32_t channel,
                  bool overrideExistingUVs) {
    CoreI::journalledEntry(
        "algo", "mapUvOnPlane", {},
        [&](UVJournal& journal) {
            recordUVOccurrences(journal, occurrences);
            recordUVShape(journal, "plane", plane);
            recordUVTarget(journal, channel, overrideExistingUVs);
        },
        [&] {
            AlgoInterfaceImpl::mapUvOnPlane(occurrences, plane.position, plane.length, plane.height, channel,
                                            overrideExistingUVs);
        });
}

void mapUvOnSphere(const CoreI::List<std::uint32_t>& occurrences, const Sphere& sphere, std::int32_t channel,
                   bool overrideExistingUVs) {
    CoreI::journalledEntry(
        "algo", "mapUvOnSphere", {},
        [&](UVJournal& journal) {
            recordUVOccurrences(journal, occurrences);
            recordUVShape(journal, "sphere", sphere);
            recordUVTarget(journal, channel, overrideExistingUVs);
        },
        [&] {
            AlgoInterfaceImpl::mapUvOnSphere(occurrences, sphere.position, sphere.radius, channel,
                                             overrideExistingUVs);
        });
}

void mapUvOnFittingCylinder(const CoreI::List<std::uint32_t>& occurrences, std::int32_t channel,
                            bool overrideExistingUVs, bool useAABB) {
    CoreI::journalledEntry(
        "algo", "mapUvOnFittingCylinder", {},
        [&](UVJournal& journal) {
            recordUVOccurrences(journal, occurrences);
            recordUVTarget(journal, channel, overrideExistingUVs);
            journal.addBoolParameter("useAABB", useAABB, false);
        },
        [&] { AlgoInterfaceImpl::mapUvOnFittingCylinder(occurrences, channel, overrideExistingUVs, useAABB); });
}

void mapUvOnFittingSphere(const CoreI::List<std::uint32_t>& occurrences, std::int32_t channel,
                          bool overrideExistingUVs, bool useAABB) {
    CoreI::journalledEntry(
        "algo", "mapUvOnFittingSphere", {},
        [&](UVJournal& journal) {
            recordUVOccurrences(journal, occurrences);
            recordUVTarget(journal, channel, overrideExistingUVs);
            journal.addBoolParameter("useAABB", useAABB, false);
        },
        [&] { AlgoInterfaceImpl::mapUvOnFittingSphere(occurrences, channel, overrideExistingUVs, useAABB); });
}

GeomI::Affine getFittingCylinder(const CoreI::List<std::uint32_t>& occurrences, bool useAABB) {
    return CoreI::journalledEntry(
        "algo", "getFittingCylinder", {},
        [&](UVJournal& journal) {
            recordUVOccurrences(journal, occurrences);
            journal.addBoolParameter("useAABB", useAABB, false);
        },
        [&] { return AlgoInterfaceImpl::getFittingCylinder(occurrences, useAABB); });
}

GeomI::Affine getFittingSphere(const CoreI::List<std::uint32_t>& occurrences, bool useAABB) {
    return CoreI::journalledEntry(
        "algo", "getFittingSphere", {},
        [&](UVJournal& journal) {
            recordUVOccurrences(journal, occurrences);
            journal.addBoolParameter("useAABB", useAABB, false);
        },
        [&] { return AlgoInterfaceImpl::getFittingSphere(occurrences, useAABB); });
}

void applyUvTransform(const CoreI::List<std::uint32_t>& occurrences, const GeomI::Matrix4& matrix,
                      std::int32_t channel) {
    CoreI::journalledEntry(
        "algo", "applyUvTransform", {},
        [&](UVJournal& journal) {
            recordUVOccurrences(journal, occurrences);
            GeomI::recordMatrix(journal, "matrix", matrix);
            journal.addIntParameter("channel", channel, false);
        },
        [&] { AlgoInterfaceImpl::applyUvTransform(occurrences, matrix, channel); });
}

void scaleUV(const CoreI::List<std::uint32_t>& occurrences, double scaleU, double scaleV, std::int32_t channel) {
    CoreI::journalledEntry(
        "algo", "scaleUV", {},
        [&](UVJournal& journal) {
            recordUVOccurrences(journal, occurrences);
            journal.addDoubleParameter("scaleU", scaleU, false);
            journal.addDoubleParameter("scaleV", scaleV, false);
            journal.addIntParameter("channel", channel, false);
        },
        [&] { AlgoInterfaceImpl::scaleUV(occurrences, scaleU, scaleV, channel); });
}

void copyUV(const CoreI::List<std::uint32_t>& occurrences, std::int32_t sourceChannel,
            std::int32_t destinationChannel) {
    CoreI::journalledEntry(
        "algo", "copyUV", {},
        [&](UVJournal& journal) {
            recordUVOccurrences(journal, occurrences);
            journal.addIntParameter("sourceChannel", sourceChannel, false);
            journal.addIntParameter("destinationChannel", destinationChannel, false);
        },
        [&] { AlgoInterfaceImpl::copyUV(occurrences, sourceChannel, destinationChannel); });
}

void swapUvChannels(const CoreI::List<std::uint32_t>& occurrences, std::int32_t firstChannel,
                    std::int32_t secondChannel) {
    CoreI::journalledEntry(
        "algo", "swapUvChannels", {},
        [&](UVJournal& journal) {
            recordUVOccurrences(journal, occurrences);
            journal.addIntParameter("firstChannel", firstChannel, false);
            journal.addIntParameter("secondChannel", secondChannel, false);
        },
        [&] { AlgoInterfaceImpl::swapUvChannels(occurrences, firstChannel, secondChannel); });
}

void removeUV(const CoreI::List<std::uint32_t>& occurrences, std::int32_t channel) {
    CoreI::journalledEntry(
        "algo", "removeUV", {},
        [&](UVJournal& journal) {
            recordUVOccurrences(journal, occurrences);
            journal.addIntParameter("channel", channel, false);
        },
        [&] { AlgoInterfaceImpl::removeUV(occurrences, channel); });
}

void deleteTextureCoordinates(const CoreI::List<std::uint32_t>& occurrences, std::int32_t channel) {
    CoreI::journalledEntry(
        "algo", "deleteTextureCoordinates", {},
        [&](UVJournal& journal) {
            recordUVOccurrences(journal, occurrences);
            journal.addIntParameter("channel", channel, false);
        },
        [&] { AlgoInterfaceImpl::deleteTextureCoordinates(occurrences, channel); });
}

void smoothUV(const CoreI::List<std::uint32_t>& occurrences, std::int32_t iterations, std::int32_t channel) {
    CoreI::journalledEntry(
        "algo", "smoothUV", {},
        [&](UVJournal& journal) {
            recordUVOccurrences(journal, occurrences);
            journal.addIntParameter("iterations", iterations, false);
            journal.addIntParameter("channel", channel, false);
        },
        [&] { AlgoInterfaceImpl::smoothUV(occurrences, iterations, channel); });
}

void normalizeUV(const CoreI::List<std::uint32_t>& occurrences, std::int32_t sourceUVChannel,
                 std::int32_t destinationUVChannel, bool uniform, bool sharedUVSpace, bool ignoreNullIslands) {
    CoreI::journalledEntry(
        "algo", "normalizeUV", {},
        [&](UVJournal& journal) {
            recordUVOccurrences(journal, occurrences);
            journal.addIntParameter("sourceUVChannel", sourceUVChannel, false);
            journal.addIntParameter("destinationUVChannel", destinationUVChannel, false);
            journal.addBoolParameter("uniform", uniform, false);
            journal.addBoolParameter("sharedUVSpace", sharedUVSpace, false);
            journal.addBoolParameter("ignoreNullIslands", ignoreNullIslands, false);
        },
        [&] {
            AlgoInterfaceImpl::normalizeUV(occurrences, sourceUVChannel, destinationUVChannel, uniform,
                                           sharedUVSpace, ignoreNullIslands);
        });
}

void stitchUV(const CoreI::List<std::uint32_t>& occurrences, std::int32_t channel) {
    CoreI::journalledEntry(
        "algo", "stitchUV", {},
        [&](UVJournal& journal) {
            recordUVOccurrences(journal, occurrences);
            journal.addIntParameter("channel", channel, false);
        },
        [&] { AlgoInterfaceImpl::stitchUV(occurrences, channel); });
}

// Auto values: no journal, no undo step; only the occurrences count.
CoreI::AutoValueReturn getAutoValuesFormapUvOnBoxUsingfit(const CoreI::List<std::uint32_t>& occurrences,
                                                          const Box&, std::int32_t, bool) {
    return CoreI::unjournalledEntry([&] { return uvAutoValue(AlgoInterfaceImpl::fitMapUvOnBox(occurrences)); });
}

CoreI::AutoValueReturn getAutoValuesFormapUvOnCylinderUsingfit(const CoreI::List<std::uint32_t>& occurrences,
                                                               const Cylinder&, std::int32_t, bool) {
    return CoreI::unjournalledEntry(
        [&] { return uvAutoValue(AlgoInterfaceImpl::fitMapUvOnCylinder(occurrences)); });
}

CoreI::AutoValueReturn getAutoValuesFormapUvOnPlaneUsingfit(const CoreI::List<std::uint32_t>& occurrences,
                                                            const Plane&, std::int32_t, bool) {
    return CoreI::unjournalledEntry([&] { return uvAutoValue(AlgoInterfaceImpl::fitMapUvOnPlane(occurrences)); });
}

CoreI::AutoValueReturn getAutoValuesFormapUvOnSphereUsingfit(const CoreI::List<std::uint32_t>& occurrences,
                                                             const Sphere&, std::int32_t, bool) {
    return CoreI::unjournalledEntry(
        [&] { return uvAutoValue(AlgoInterfaceImpl::fitMapUvOnSphere(occurrences)); });
}

} // namespace Ormel::AlgoI
