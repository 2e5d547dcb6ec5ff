// The attribute lists of a tessellation seen by scripts: patches, texture
// coordinates, visibility counts.

#include "Polygonal/Attributes/Fields/VisibilityAttribute.h"
#include "Polygonal/Attributes/Patches/VisibilityPatchAttribute.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/PolygonalI/Impl.h"
#include "Polygonal/PolygonalI/Lookups.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::PolygonalI::Impl {

namespace {

Polygonal::Tessellation* tessellationOf(std::uint32_t id) {
    return resolve<Polygonal::Tessellation>(id, "invalid tessellation");
}

} // namespace

CoreI::List<std::uint32_t> getPatches(std::uint32_t tessellation) {
    return idsOf(tessellationOf(tessellation)->getAttributesOfType(Polygonal::TypeCode::PatchAttribute));
}

CoreI::List<std::uint32_t> getTextureCoordinates(std::uint32_t tessellation) {
    const auto attributes = tessellationOf(tessellation)->getTextureCoordinatesAttributes();
    if (attributes.empty())
        throw Polygonal::ExceptionPolygonal("there is no texture coordinates", "", "", 0);
    return idsOf(attributes);
}

GetVisiblePolygonsResult getVisiblePolygons(std::uint32_t tessellation) {
    Polygonal::Tessellation* mesh = tessellationOf(tessellation);
    std::vector<const Polygonal::VisibilityAttribute*> counts;
    std::vector<const Polygonal::VisibilityPatchAttribute*> patches;
    for (Polygonal::TessellationAttribute* attribute : mesh->getAllAttributes()) {
        if (attribute->getTypeId() == Polygonal::TypeCode::VisibilityAttribute)
            counts.push_back(static_cast<const Polygonal::VisibilityAttribute*>(attribute));
        else if (attribute->getTypeId() == Polygonal::TypeCode::VisibilityPatchAttribute)
            patches.push_back(static_cast<const Polygonal::VisibilityPatchAttribute*>(attribute));
    }
    std::vector<Polygonal::Polygon*> seen;
    std::vector<std::int32_t> pixels;
    for (Polygonal::Polygon* polygon = mesh->getPolygons().first(); polygon != nullptr;
         polygon = polygon->getNext()) {
        std::int64_t sum = 0;
        for (const auto* attribute : counts)
            if (const auto* record = attribute->getVisibility(polygon))
                sum += record->front;
        for (const auto* patch : patches)
            if (patch->isFlagged(polygon))
                sum += patch->front;
        if (sum > 0) {
            seen.push_back(polygon);
            pixels.push_back(static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX)));
        }
    }
    GetVisiblePolygonsResult result;
    result.polygons = idsOf(seen);
    result.pixelCounts = CoreI::List<std::int32_t>(pixels);
    return result;
}

} // namespace Ormel::PolygonalI::Impl
