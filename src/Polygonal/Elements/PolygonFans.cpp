#include "Polygonal/Elements/PolygonFans.h"

#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <algorithm>

namespace Ormel::Polygonal {

PolygonFans::PolygonFans(const Tessellation& mesh) {
    const auto count = static_cast<std::size_t>(std::max<std::int64_t>(std::int64_t{mesh.triangleCount()} + mesh.quadrangleCount(), 0));
    polygons_.reserve(count);
    firstCorner_.reserve(count + 1);
    numbers_.reserve(count);
    std::size_t corners = 0;
    for (Polygon* polygon = mesh.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
        numbers_.emplace(polygon, static_cast<std::uint32_t>(polygons_.size()));
        polygons_.push_back(polygon);
        firstCorner_.push_back(corners);
        corners += static_cast<std::size_t>(polygon->edgeCount());
    }
    firstCorner_.push_back(corners);
}

std::int64_t PolygonFans::numberOf(const Polygon* polygon) const {
    const auto found = numbers_.find(polygon);
    return found != numbers_.end() ? static_cast<std::int64_t>(found->second) : -1;
}

void PolygonFans::forEachVertex(const std::function<void(Vertex*, const std::vector<Corner>&)>& visit) const {
    std::vector<char> visited(firstCorner_.back(), 0);
    std::vector<Corner> fan;
    for (std::size_t i = 0; i < polygons_.size(); ++i) {
        Polygon* polygon = polygons_[i];
        const std::int32_t n = polygon->edgeCount();
        for (std::int32_t c = 0; c < n; ++c) {
            if (visited[firstCorner_[i] + static_cast<std::size_t>(c)] != 0)
                continue;
            Vertex* vertex = polygon->getVertex(c);
            fan.clear();
            auto addCornersOf = [&](Polygon* around, std::uint32_t number) {
                for (std::int32_t k = 0; k < around->edgeCount(); ++k) {
                    char& seen = visited[firstCorner_[number] + static_cast<std::size_t>(k)];
                    if (seen == 0 && around->getVertex(k) == vertex) {
                        seen = 1;
                        fan.push_back({around, number, k});
                    }
                }
            };
            addCornersOf(polygon, static_cast<std::uint32_t>(i));
            if (vertex != nullptr)
                for (Polygon* around : vertex->getPolygons()) {
                    const std::int64_t number = numberOf(around);
                    if (number >= 0 && around != polygon)
                        addCornersOf(around, static_cast<std::uint32_t>(number));
                }
            std::sort(fan.begin(), fan.end(), [](const Corner& a, const Corner& b) {
                return a.number != b.number ? a.number < b.number : a.corner < b.corner;
            });
            visit(vertex, fan);
        }
    }
}

} // namespace Ormel::Polygonal
