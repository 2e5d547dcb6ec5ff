#include "Polygonal/Builder/StaticMeshBuilder.h"

#include "Polygonal/ExceptionPolygonal.h"

#include <algorithm>
#include <set>

namespace Ormel::Polygonal {

StaticMeshBuilder::~StaticMeshBuilder() = default;

StaticMeshBuilder::Part& StaticMeshBuilder::addPart() {
    return parts.emplace_back();
}

StaticMeshBuilder::Line& StaticMeshBuilder::addLine() {
    return lines.emplace_back();
}

void StaticMeshBuilder::addPoint(const Geom::Point3& point) {
    points.push_back(point);
    if (!pointsColors.empty())
        pointsColors.emplace_back(0, 0, 0);
}

void StaticMeshBuilder::addPoints(const std::vector<Geom::Point3>& newPoints,
                                  const std::vector<CoreI::Color>& colors) {
    if (pointsColors.empty() && !colors.empty())
        pointsColors.resize(points.size(), CoreI::Color(0, 0, 0));
    if (!colors.empty()) {
        pointsColors.insert(pointsColors.end(), colors.begin(), colors.end());
        // One colour per point: missing ones are black, surplus ones dropped.
        pointsColors.resize(points.size() + newPoints.size(), CoreI::Color(0, 0, 0));
    } else if (!pointsColors.empty()) {
        pointsColors.resize(points.size() + newPoints.size(), CoreI::Color(0, 0, 0));
    }
    points.insert(points.end(), newPoints.begin(), newPoints.end());
}

std::vector<std::int32_t> StaticMeshBuilder::collectUVChannels() const {
    std::set<std::int32_t> channels;
    for (const Part& part : parts) {
        if (part.vertices.empty() || part.faceGroups.empty())
            continue;
        for (std::size_t k = 0; k < part.uvs.size(); ++k)
            channels.insert(part.channelOf(k));
    }
    return {channels.begin(), channels.end()};
}

} // namespace Ormel::Polygonal
