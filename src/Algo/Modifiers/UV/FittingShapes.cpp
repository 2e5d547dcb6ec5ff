#include "Algo/Modifiers/UV/FittingShapes.h"

#include "Algo/Framework/Modifier.h"
#include "Core/Text/TextConversions.h"
#include "Geom/Matrix4.h"
#include "Geom/PrincipalAxes.h"
#include "Scene/Components/Part.h"
#include "Scene/Tree/Occurrence.h"

#include <cmath>

namespace Ormel::Algo {

namespace {

// The box's centre, half extents and unit edge directions; null edges (a
// flat or thin box) get directions completing the others to a right-handed
// frame, so that a flat selection still has a full frame.
struct FittingBoxFrame {
    Geom::Point3 center;
    double half[3];
    Geom::Point3 axes[3];
};

FittingBoxFrame fittingFrameOf(const Geom::OBB& box) {
    FittingBoxFrame frame;
    const Geom::Point3 edges[3] = {box.xAxis, box.yAxis, box.zAxis};
    frame.center = box.corner + (box.xAxis + box.yAxis + box.zAxis) / 2;
    int nulls = 0;
    int lastNull = 0;
    int lastSet = 0;
    for (int axis = 0; axis < 3; ++axis) {
        frame.half[axis] = edges[axis].length() / 2;
        frame.axes[axis] = edges[axis].normalized();
        if (edges[axis].isNull()) {
            ++nulls;
            lastNull = axis;
        } else {
            lastSet = axis;
        }
    }
    if (nulls == 1) {
        frame.axes[lastNull] =
            frame.axes[(lastNull + 1) % 3].cross(frame.axes[(lastNull + 2) % 3]).normalized();
    } else if (nulls == 2) {
        const Geom::Affine around = Geom::Affine::fromOriginAndNormal({0, 0, 0}, frame.axes[lastSet]);
        frame.axes[(lastSet + 1) % 3] = around.xAxis;
        frame.axes[(lastSet + 2) % 3] = around.yAxis;
    } else if (nulls == 3) {
        frame.axes[0] = {1, 0, 0};
        frame.axes[1] = {0, 1, 0};
        frame.axes[2] = {0, 0, 1};
    }
    return frame;
}

// Index of the largest half extent, ties to the earlier axis.
int longestHalfExtent(const double (&half)[3]) {
    int longest = 0;
    for (int axis = 1; axis < 3; ++axis)
        if (half[axis] > half[longest])
            longest = axis;
    return longest;
}

Geom::Affine fittedWithUnitAxes(Geom::Affine frame) {
    frame.xAxis = frame.xAxis.normalized();
    frame.yAxis = frame.yAxis.normalized();
    frame.zAxis = frame.zAxis.normalized();
    return frame;
}

std::string uvProposalText(const Geom::Affine& frame, std::initializer_list<double> sizes) {
    std::string text = "[" + frame.toString();
    for (double size : sizes)
        text += ", " + Core::doubleToString(size);
    return text + "]";
}

// The box centre with the box's unit edge directions.
Geom::Affine centredFittingFrame(const FittingBoxFrame& frame) {
    return {frame.center, frame.axes[0], frame.axes[1], frame.axes[2]};
}

} // namespace

Geom::OBB orientedBoxOf(const Geom::AABB& box) {
    const Geom::Point3 extent = box.high - box.low;
    return {box.low, {extent.x, 0, 0}, {0, extent.y, 0}, {0, 0, extent.z}};
}

Geom::OBB computeFittingBox(const std::vector<Scene::Occurrence*>& occurrences, bool useAABB) {
    if (useAABB) {
        Geom::AABB box;
        for (Scene::Occurrence* occurrence : occurrences)
            box.add(occurrence->getWorldAABB());
        return orientedBoxOf(box);
    }
    if (occurrences.size() == 1) {
        Scene::Occurrence* occurrence = occurrences.front();
        Scene::Part* part = partOf(occurrence);
        if (part == nullptr || part->getActiveShape() == nullptr)
            return Geom::OBB{};
        const Geom::Matrix4 placement =
            occurrence->getParent() != nullptr ? occurrence->getGlobalMatrix() : Geom::Matrix4();
        return orientedBoxOf(part->computeAABB()).transformed(placement);
    }
    std::vector<Geom::Point3> corners;
    for (Scene::Occurrence* occurrence : occurrences) {
        const Geom::AABB box = occurrence->getAABB();
        if (!box.isValid())
            continue;
        const Geom::Matrix4 placement =
            occurrence->getParent() != nullptr ? occurrence->getParent()->getGlobalMatrix() : Geom::Matrix4();
        const Geom::OBB placed = orientedBoxOf(box).transformed(placement);
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                for (int k = 0; k < 2; ++k)
                    corners.push_back(placed.corner + placed.xAxis * i + placed.yAxis * j + placed.zAxis * k);
    }
    Geom::OBB fitted{};
    if (!corners.empty())
        Geom::computePrincipalAxes(fitted, corners);
    return fitted;
}

Geom::Affine fittingCylinderOfBox(const Geom::OBB& box) {
    const FittingBoxFrame frame = fittingFrameOf(box);
    const int along = longestHalfExtent(frame.half);
    const int a = (along + 1) % 3;
    const int b = (along + 2) % 3;
    const double radius = std::sqrt(frame.half[a] * frame.half[a] + frame.half[b] * frame.half[b]);
    return {frame.center - frame.axes[along] * frame.half[along], frame.axes[a] * radius,
            frame.axes[b] * radius, frame.axes[along] * (2 * frame.half[along])};
}

Geom::Affine fittingSphereOfBox(const Geom::OBB& box) {
    const FittingBoxFrame frame = fittingFrameOf(box);
    const int along = longestHalfExtent(frame.half);
    const double radius = (box.xAxis + box.yAxis + box.zAxis).length() / 2;
    return {frame.center, frame.axes[(along + 1) % 3] * radius, frame.axes[(along + 2) % 3] * radius,
            frame.axes[along] * radius};
}

Geom::AABB cubicBoxOf(const Geom::AABB& box) {
    if (!box.isValid())
        return box;
    const double half = box.extent(box.longestAxis()) / 2;
    const Geom::Point3 center = box.center();
    const Geom::Point3 offset(half, half, half);
    return Geom::AABB(center - offset, center + offset);
}

std::string proposedBoxText(const Geom::OBB& box) {
    const FittingBoxFrame frame = fittingFrameOf(box);
    return uvProposalText(centredFittingFrame(frame), {frame.half[0], frame.half[1], frame.half[2]});
}

std::string proposedPlaneText(const Geom::OBB& box) {
    const FittingBoxFrame frame = fittingFrameOf(box);
    return uvProposalText(centredFittingFrame(frame), {frame.half[0], frame.half[1]});
}

std::string proposedCylinderText(const Geom::OBB& box) {
    const Geom::Affine cylinder = fittingCylinderOfBox(box);
    return uvProposalText(fittedWithUnitAxes(cylinder), {cylinder.xAxis.length(), cylinder.zAxis.length()});
}

std::string proposedSphereText(const Geom::OBB& box) {
    const Geom::Affine sphere = fittingSphereOfBox(box);
    return uvProposalText(fittedWithUnitAxes(sphere), {sphere.xAxis.length()});
}

} // namespace Ormel::Algo
