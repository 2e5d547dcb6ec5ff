#include "Polygonal/Attributes/Mapping/LineChains.h"

#include "Polygonal/ExceptionPolygonal.h"

#include <algorithm>
#include <deque>

namespace Ormel::Polygonal {

std::vector<std::vector<std::int32_t>>
chainLineSegments(const std::vector<std::pair<std::int32_t, std::int32_t>>& segments, std::int32_t nodeCount) {
    std::vector<std::vector<std::int32_t>> polylines;
    if (nodeCount <= 0)
        return polylines;
    const auto count = static_cast<std::size_t>(nodeCount);
    std::vector<std::vector<std::int32_t>> neighbours(count);
    for (const auto& [a, b] : segments) {
        if (a < 0 || b < 0 || a >= nodeCount || b >= nodeCount)
            throw ExceptionPolygonal("invalid argument", "", "", 0);
        neighbours[static_cast<std::size_t>(a)].push_back(b);
        neighbours[static_cast<std::size_t>(b)].push_back(a);
    }
    std::vector<bool> visited(count, false);
    std::vector<bool> endNode(count, false);
    std::deque<std::int32_t> starts;
    for (std::size_t node = 0; node < count; ++node)
        if (neighbours[node].size() != 2) {
            visited[node] = endNode[node] = true;
            starts.push_back(static_cast<std::int32_t>(node));
        }

    std::size_t lowestUnvisited = 0;
    for (;;) {
        std::int32_t start = -1;
        if (!starts.empty()) {
            start = starts.front();
            starts.pop_front();
        } else {
            while (lowestUnvisited < count && visited[lowestUnvisited])
                ++lowestUnvisited;
            if (lowestUnvisited == count)
                break;
            start = static_cast<std::int32_t>(lowestUnvisited);
            // A loop's start is visited before the walk, so that the walk
            // closes on it.
            visited[lowestUnvisited] = true;
        }
        const auto d = static_cast<std::size_t>(start);
        // A copy: the walk below may shorten other nodes' lists, never d's,
        // but a segment (d, d) would touch it.
        const std::vector<std::int32_t> startNeighbours = neighbours[d];
        for (std::int32_t e : startNeighbours) {
            const auto ue = static_cast<std::size_t>(e);
            if (visited[ue]) {
                if (endNode[ue]) {
                    // Produced once, from d: e's end of the segment is dropped.
                    auto& list = neighbours[ue];
                    auto found = std::find(list.begin(), list.end(), start);
                    if (found != list.end())
                        list.erase(found);
                    polylines.push_back({start, e});
                }
                continue;
            }
            visited[ue] = true;
            std::vector<std::int32_t> polyline{start, e};
            std::int32_t previous = start;
            std::int32_t current = e;
            for (;;) {
                const auto& list = neighbours[static_cast<std::size_t>(current)];
                auto next = std::find_if(list.begin(), list.end(), [previous](std::int32_t n) { return n != previous; });
                if (next == list.end()) {
                    visited[d] = true;
                    break;
                }
                const std::int32_t node = *next;
                polyline.push_back(node);
                if (visited[static_cast<std::size_t>(node)])
                    break;
                visited[static_cast<std::size_t>(node)] = true;
                previous = current;
                current = node;
            }
            polylines.push_back(std::move(polyline));
        }
    }
    return polylines;
}

} // namespace Ormel::Polygonal
