#pragma once
// The bodies of the polygonal module's scripting functions, without journal:
// other engine code calls them directly. The journalled entries of the same
// names (Glue/PolygonalI.h) record the call and run these.

#include "Glue/PolygonalI.h"

namespace Ormel::PolygonalI::Impl {

Ormel::CoreI::List<std::uint32_t>
createJointPlaceholders(const Ormel::CoreI::List<std::uint64_t>& data,
                        const Ormel::CoreI::List<GeomI::Matrix4>& worldMatrices);
Ormel::CoreI::List<std::uint64_t> getJointPlaceholders(const Ormel::CoreI::List<std::uint32_t>& joints);
std::uint32_t createMeshFromDefinition(const MeshDefinition& meshDefinition);
Ormel::CoreI::List<std::uint32_t>
createMeshesFromDefinitions(const Ormel::CoreI::List<MeshDefinition>& meshDefinitions);
MeshDefinition getMeshDefinition(std::uint32_t mesh);
Ormel::CoreI::List<MeshDefinition> getMeshDefinitions(const Ormel::CoreI::List<std::uint32_t>& meshes);

void destroyElements(const Ormel::CoreI::List<std::uint32_t>& elements);
void invertElements(const Ormel::CoreI::List<std::uint32_t>& elements);

Ormel::CoreI::List<std::uint32_t> getEdges(std::uint32_t tessellation, const TopologyCategoryMask& category);
Ormel::CoreI::List<std::uint32_t> getVertices(std::uint32_t tessellation,
                                              const TopologyCategoryMask& category);
Ormel::CoreI::List<std::uint32_t> getPolygons(std::uint32_t tessellation);
Ormel::CoreI::List<std::uint32_t> getFreeEdges(std::uint32_t tessellation);
Ormel::CoreI::List<std::uint32_t> getFreeVertices(std::uint32_t tessellation);
Ormel::CoreI::List<std::uint32_t> getEdgeVertices(std::uint32_t edge);
Ormel::CoreI::List<std::uint32_t> getEdgePolygons(std::uint32_t edge);
Ormel::CoreI::List<std::uint32_t> getPolygonVertices(std::uint32_t polygon);
Ormel::CoreI::List<std::uint32_t> getPolygonEdges(std::uint32_t polygon);
Ormel::CoreI::List<std::uint32_t> getVertexEdges(std::uint32_t vertex);
Ormel::CoreI::List<std::uint32_t> getVertexPolygons(std::uint32_t vertex);
GeomI::Point3 getVertexCoordinates(std::uint32_t vertex);
Ormel::CoreI::List<Ormel::CoreI::List<std::uint32_t>> getTessellationBoundaries(std::uint32_t tessellation);
GeomI::Vector3 getNormal(std::uint32_t polygon, std::uint32_t vertex);

Ormel::CoreI::List<std::uint32_t> getPatches(std::uint32_t tessellation);
Ormel::CoreI::List<std::uint32_t> getTextureCoordinates(std::uint32_t tessellation);
GetVisiblePolygonsResult getVisiblePolygons(std::uint32_t tessellation);

} // namespace Ormel::PolygonalI::Impl
