#include "Polygonal/UVMapping/UVIslandStitcher.h"

#include "Core/Exception.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/Fields/VirtualTriangleAttribute.h"
#include "Polygonal/Editing/EdgeFilters.h"
#include "Polygonal/Editing/FeatureEdgeMarks.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <utility>

namespace Ormel::Polygonal {

namespace {

// The cut mark of the UV tools.
constexpr std::uint8_t stitcherCutMark = Element::ProcessMark2;

} // namespace

UVIslandStitcher::UVIslandStitcher(std::vector<TextureCoordinatesAttribute*> attributes)
    : attributes_(std::move(attributes)) {}

void UVIslandStitcher::stitch() {
    if (attributes_.empty())
        return;
    try {
        for (TextureCoordinatesAttribute* uvs : attributes_) {
            Tessellation* mesh = uvs != nullptr ? uvs->getTessellation() : nullptr;
            if (mesh == nullptr)
                continue;
            virtualTriangles_.push_back(new VirtualTriangleAttribute("virtualTriangles", mesh));
            AttributeEdgeFilter seams(uvs);
            markFilteredEdges({&seams}, *mesh);
            mesh->forEachEdge([](Edge* edge) { edge->setProcessFlag(stitcherCutMark); });
        }
        throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
    } catch (...) {
        cleanUp();
        throw;
    }
}

void UVIslandStitcher::cleanUp() {
    for (TextureCoordinatesAttribute* uvs : attributes_) {
        Tessellation* mesh = uvs != nullptr ? uvs->getTessellation() : nullptr;
        if (mesh == nullptr)
            continue;
        clearFilteredEdgeMarks(*mesh);
        mesh->forEachEdge([](Edge* edge) { edge->clearProcessFlag(stitcherCutMark); });
    }
    for (VirtualTriangleAttribute* attribute : virtualTriangles_)
        attribute->destroyIfRequested(Core::Entity::deletion);
    virtualTriangles_.clear();
}

} // namespace Ormel::Polygonal
