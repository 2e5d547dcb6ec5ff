#include "Polygonal/Elements/PolygonFans.h"

#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <algorithm>
#include <unordered_map>

namespace Ormel::Polygonal {

PolygonFans::PolygonFans(const Tessellation& mesh) {
    const auto count = static_cast<std::size_t>(
        std::max<std::int64_t>(std::int64_t{mesh.triangleCount()} + mesh.quadrangleCount(), 0));
    polygons_.reserve(count);
    firstCorner_.reserve(count + 1);
    cornerVertices_.reserve(count * 3);
    cornerPolygons_.reserve(count * 3);
    for (Polygon* polygon = mesh.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
        const auto number = static_cast<std::uint32_t>(polygons_.size());
        polygons_.push_back(polygon);
        firstCorner_.push_back(cornerVertices_.size());
        for (std::int32_t c = 0; c < polygon->edgeCount(); ++c) {
            cornerVertices_.push_back(polygon->getVertex(c));
            cornerPolygons_.push_back(number);
        }
    }
    firstCorner_.push_back(cornerVertices_.size());

    // Corners grouped by vertex, each group in corner order (a counting
    // sort over the vertex numbers).
    std::unordered_map<const Vertex*, std::uint32_t> numbers;
    numbers.reserve(static_cast<std::size_t>(std::max(mesh.vertexCount(), 0)));
    std::vector<std::uint32_t> cornerNumbers(cornerVertices_.size());
    for (std::size_t slot = 0; slot < cornerVertices_.size(); ++slot) {
        const auto [entry, isNew] =
            numbers.try_emplace(cornerVertices_[slot], static_cast<std::uint32_t>(vertices_.size()));
        if (isNew)
            vertices_.push_back(cornerVertices_[slot]);
        cornerNumbers[slot] = entry->second;
    }
    fanFirst_.assign(vertices_.size() + 1, 0);
    for (const std::uint32_t number : cornerNumbers)
        ++fanFirst_[number + 1];
    for (std::size_t i = 1; i < fanFirst_.size(); ++i)
        fanFirst_[i] += fanFirst_[i - 1];
    fanSlots_.resize(cornerVertices_.size());
    std::vector<std::size_t> next(fanFirst_.begin(), fanFirst_.end() - 1);
    for (std::size_t slot = 0; slot < cornerNumbers.size(); ++slot)
        fanSlots_[next[cornerNumbers[slot]]++] = static_cast<std::uint32_t>(slot);
}

void PolygonFans::forEachVertex(const std::function<void(Vertex*, const std::vector<Corner>&)>& visit) const {
    std::vector<Corner> fan;
    for (std::size_t v = 0; v < vertices_.size(); ++v) {
        if (vertices_[v] == nullptr) // the corners of a polygon missing an edge
            continue;
        fan.clear();
        for (std::size_t i = fanFirst_[v]; i < fanFirst_[v + 1]; ++i) {
            const std::uint32_t slot = fanSlots_[i];
            const std::uint32_t number = cornerPolygons_[slot];
            fan.push_back({polygons_[number], number, static_cast<std::int32_t>(slot - firstCorner_[number])});
        }
        visit(vertices_[v], fan);
    }
}

} // namespace Ormel::Polygonal
