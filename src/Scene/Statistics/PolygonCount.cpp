#include "Scene/Statistics/PolygonCount.h"

#include "Core/Exception.h"
#include "Polygonal/Mesh/Mesh.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/TypeCodes.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"

#include <set>

namespace Ormel::Scene {

namespace {

// The polygons one part occurrence adds; `counted` holds the parts already
// counted when each part counts once.
std::int64_t polygonsOfPartOccurrence(const Occurrence* occurrence, const PolygonCountOptions& options,
                                      std::set<const Part*>& counted) {
    const auto* part = dynamic_cast<const Part*>(occurrence->getComponent(TypeCode::Part, true));
    if (part == nullptr)
        return 0;
    if (!options.countHidden && occurrence->isHidden())
        return 0;
    if (options.countOnceEachInstance && !counted.insert(part).second)
        return 0;
    const TessellatedShape* shape = asTessellatedShape(part->getActiveShape());
    const Polygonal::Mesh* mesh = shape != nullptr ? shape->getMesh() : nullptr;
    if (mesh == nullptr)
        return 0;
    const auto triangles = static_cast<std::int64_t>(mesh->triangleCount());
    const auto quadrangles = static_cast<std::int64_t>(mesh->quadrangleCount());
    return triangles + (options.asTriangleCount ? 2 : 1) * quadrangles;
}

} // namespace

std::int64_t countPolygons(const std::vector<Occurrence*>& partOccurrences, const PolygonCountOptions& options) {
    std::int64_t count = 0;
    std::set<const Part*> counted;
    for (const Occurrence* occurrence : partOccurrences) {
        if (occurrence == nullptr)
            continue;
        try {
            count += polygonsOfPartOccurrence(occurrence, options, counted);
        } catch (const Exception& error) {
            error.log();
        }
    }
    return count;
}

std::int64_t getPolygonCount(const std::vector<std::uint32_t>& occurrences, const PolygonCountOptions& options) {
    std::vector<std::uint32_t> valid;
    for (const Occurrence* occurrence : toOccurrences(occurrences))
        valid.push_back(occurrence->getId());
    return countPolygons(collectPartOccurrences(valid), options);
}

} // namespace Ormel::Scene
