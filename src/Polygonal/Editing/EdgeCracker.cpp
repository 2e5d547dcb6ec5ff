#include "Polygonal/Editing/EdgeCracker.h"

#include "Polygonal/Editing/EdgeFilters.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

EdgeCracker::~EdgeCracker() {
    for (EdgeFilter* filter : filters_)
        delete filter;
}

void EdgeCracker::addFilter(EdgeFilter* filter) {
    if (filter != nullptr)
        filters_.push_back(filter);
}

void EdgeCracker::crack() {
    for (EdgeFilter* filter : filters_)
        filter->prepare(tessellation_);
    const std::vector<Edge*> edges =
        tessellation_.getEdges({TopologyDimensionMask::ALL, TopologyConnectivityMask::ALL});
    for (Edge* edge : edges)
        for (EdgeFilter* filter : filters_)
            if (filter->accept(*edge)) {
                edge->cut(nullptr);
                break;
            }
}

} // namespace Ormel::Polygonal
