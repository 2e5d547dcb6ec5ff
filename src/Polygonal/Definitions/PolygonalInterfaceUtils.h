#pragma once
// The conversions between the scripting form of a whole mesh
// (MeshDefinition) and the compact mesh: a definition, once checked, becomes
// a new StaticMesh entity; a static mesh (or a tessellation, through a
// temporary static mesh) is read back into a definition.

#include "Glue/PolygonalI.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"

#include <cstdint>

namespace Ormel::PolygonalI {

class PolygonalInterfaceUtils {
public:
    // The id of a new static mesh holding the definition. The definition is
    // checked first (checkMeshDefinition): a faulty one makes no mesh. `id`
    // and `curvatures` are not used.
    static std::uint32_t meshFromDefinition(const MeshDefinition& definition);
    // Fills `out` (an empty definition) from a static mesh or a tessellation;
    // ExceptionPolygonal "unhandled type of mesh" for anything else. A
    // tessellation's definition carries the tessellation's id.
    static void definitionFromMesh(MeshDefinition& out, Polygonal::Mesh* mesh);
    // The line sets of a static mesh, one job each on the worker pool.
    static CoreI::List<StylizedLine> setStylizedLineList(const Polygonal::StaticMesh* mesh);
    static StylizedLine toStylizedLine(const Polygonal::StaticMesh& mesh,
                                       const Polygonal::StaticMesh::StylizedLines& lines);
};

} // namespace Ormel::PolygonalI
