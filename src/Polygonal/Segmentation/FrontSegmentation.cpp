#include "Polygonal/Segmentation/FrontSegmentation.h"

#include "Geom/DebugTools.h"
#include "Geom/Matrix4.h"
#include "Polygonal/Attributes/Fields/EdgeFlagKinds.h"
#include "Polygonal/Attributes/Patches/PatchAttribute.h"
#include "Polygonal/Editing/EdgeFilters.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Module/DestroyedDispatch.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace Ormel::Polygonal {

namespace {

// Scratch bits: polygons not yet in a patch; vertices with a distortion
// value, and vertices where a patch met another (front vertices).
constexpr std::uint8_t segmentationFreeMark = Element::ProcessMark1;
constexpr std::uint8_t segmentationValueMark = Element::ProcessMark1;
constexpr std::uint8_t segmentationFrontMark = Element::ProcessMark2;

// Edges between two front vertices.
class SegmentationEdgefilter : public EdgeFilter {
public:
    bool accept(Edge& edge) override {
        return edge.getFirstVertex()->hasProcessFlag(segmentationFrontMark) &&
               edge.getSecondVertex()->hasProcessFlag(segmentationFrontMark);
    }
};

// Ascending value, then ascending vertex id.
struct SegmentationGrowthOrder {
    bool operator()(const std::pair<double, Vertex*>& a, const std::pair<double, Vertex*>& b) const {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second->getId() < b.second->getId();
    }
};

using SegmentationGrowthSet = std::set<std::pair<double, Vertex*>, SegmentationGrowthOrder>;

} // namespace

FrontSegmentation::SegmentationFieldAttribute::SegmentationFieldAttribute(const std::string& name,
                                                                       Tessellation* tessellation) {
    attach(name, tessellation);
}

FrontSegmentation::SegmentationFieldAttribute::~SegmentationFieldAttribute() = default;

ORMEL_DESTROYED_DISPATCH(FrontSegmentation::SegmentationFieldAttribute, TessellationVertexFieldAttribute)

TessellationAttribute* FrontSegmentation::SegmentationFieldAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new SegmentationFieldAttribute(getName(), tessellation);
}

auto FrontSegmentation::SegmentationFieldAttribute::newVertexRecord(Vertex* vertex) -> FieldElementAttribute* {
    auto* record = static_cast<SegmentationVertexAttribute*>(newDefaultRecord(vertex));
    record->value = -1;
    return record;
}

FrontSegmentation::FrontSegmentation(Tessellation& tessellation, double localThreshold, double globalThreshold)
    : localThreshold_(localThreshold), globalThreshold_(globalThreshold), tessellation_(tessellation) {
    run();
}

void FrontSegmentation::run() {
    std::vector<Polygon*> polygons;
    for (Polygon* polygon = tessellation_.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
        polygons.push_back(polygon);
    std::vector<std::pair<double, Polygon*>> byArea;
    for (Polygon* polygon : polygons)
        byArea.emplace_back(-polygon->area(), polygon);
    std::sort(byArea.begin(), byArea.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::vector<Vertex*> vertices = tessellation_.getVertices({TopologyDimensionMask::ALL, TopologyConnectivityMask::ALL});
    auto clearMarks = [&] {
        for (Polygon* polygon : polygons)
            polygon->clearProcessFlag(segmentationFreeMark);
        for (Vertex* vertex : vertices)
            vertex->clearProcessFlag(segmentationValueMark | segmentationFrontMark);
    };
    auto dropField = [this] {
        if (field_ != nullptr)
            field_->destroyIfRequested(Core::Entity::deletion);
        field_ = nullptr;
    };
    for (Polygon* polygon : polygons)
        polygon->setProcessFlag(segmentationFreeMark);
    try {
        // The distortion field: 1 at a flat interior vertex, below at a
        // convex corner, above at a saddle. It lives for the run only.
        field_ = new SegmentationFieldAttribute("", &tessellation_);
        for (Vertex* vertex : tessellation_.getVertices({TopologyDimensionMask::FACE, TopologyConnectivityMask::MANIFOLD})) {
            field_->setValue(vertex, vertex->getAngleSum() / (2 * M_PI));
            vertex->setProcessFlag(segmentationValueMark);
        }
        for (const auto& [key, polygon] : byArea)
            if (polygon->hasProcessFlag(segmentationFreeMark))
                patches_.push_back(growPatch(polygon));
        flagFrontLines();
    } catch (...) {
        // An error leaves neither the field nor a mark behind.
        clearMarks();
        dropField();
        throw;
    }
    clearMarks();
    dropField();
}

PatchAttribute* FrontSegmentation::growPatch(Polygon* seed) {
    auto* patch = new PatchAttribute("", &tessellation_);
    SegmentationGrowthSet growth;
    auto take = [&](Polygon* polygon) {
        polygon->clearProcessFlag(segmentationFreeMark);
        patch->setFlag(polygon);
        for (std::int32_t c = 0; c < polygon->vertexCount(); ++c) {
            Vertex* vertex = polygon->getVertex(c);
            if (!vertex->hasProcessFlag(segmentationValueMark) || vertex->hasProcessFlag(segmentationFrontMark))
                continue;
            const double value = field_->getValue(vertex);
            if (value >= 0)
                growth.insert({value, vertex});
        }
    };
    take(seed);
    double accumulated = 0;
    while (!growth.empty()) {
        const auto [value, vertex] = *growth.begin();
        growth.erase(growth.begin());
        if (localThreshold_ > 0 && value > localThreshold_)
            break;
        if (globalThreshold_ > 0 && value + accumulated > globalThreshold_)
            break;
        bool touching = false;
        for (Polygon* polygon : vertex->getPolygons()) {
            if (polygon->hasProcessFlag(segmentationFreeMark))
                take(polygon);
            else if (!patch->isFlagged(polygon))
                touching = true;
        }
        if (touching)
            vertex->setProcessFlag(segmentationFrontMark);
        else
            accumulated += value;
    }
    return patch;
}

void FrontSegmentation::flagFrontLines() {
    SegmentationEdgefilter filter;
    filter.prepare(tessellation_);
    auto* lines = new LinesOfInterestAttribute("LoI", &tessellation_);
    Geom::DebugScope drawing("segmentation");
    const Geom::Matrix4 identity;
    for (Edge* edge : tessellation_.getEdges({TopologyDimensionMask::ALL, TopologyConnectivityMask::ALL})) {
        if (edge->isFree() || lines->isFlagged(edge) || !filter.accept(*edge))
            continue;
        lines->setFlag(edge);
        drawing.drawColouredSegment(edge->getFirstVertex()->position, edge->getSecondVertex()->position, {1, 1, 1},
                                    identity);
    }
}

} // namespace Ormel::Polygonal
