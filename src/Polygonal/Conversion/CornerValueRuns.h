#pragma once
// The corner values of one vertex written in one step, for a corner
// attribute that has no record on the vertex yet. The values come in the
// order in which a corner-by-corner sweep would set them (polygon list
// order). When each equals the one before it (the test setValue makes), the
// vertex gets the record that sweep would leave, a Unique record holding the
// last value, without the sweep's intermediate records and notifications;
// otherwise the values are set one by one, so that the groups come out
// exactly as the sweep makes them. The caller marks the attribute modified
// once when it is done.

#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace Ormel::Polygonal {

template <class Attribute, class Value>
void setVertexCornerRun(Attribute& attribute, Vertex* vertex, const std::vector<std::pair<Polygon*, Value>>& run) {
    using Traits = typename Attribute::Traits;
    if (run.empty())
        return;
    // A vertex met again (a polygon its edges do not list) takes the values
    // one by one.
    bool chained = attribute.getCornerRecord(vertex) == nullptr;
    for (std::size_t k = 1; chained && k < run.size(); ++k)
        chained = Traits::equal(run[k - 1].second, run[k].second);
    if (!chained) {
        for (const auto& [polygon, value] : run)
            attribute.setValue(polygon, vertex, value);
        return;
    }
    auto* record = new typename Attribute::Unique(&attribute, run.back().second);
    record->attachTo(vertex);
}

} // namespace Ormel::Polygonal
