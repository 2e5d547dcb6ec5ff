#pragma once
// The bodies of the polygonal module's scripting functions, without journal:
// other engine code calls them directly. The journalled entries of the same
// names (Glue/PolygonalI.h) record the call and run these.

#include "Glue/PolygonalI.h"

namespace Ormel::PolygonalI::Impl {

Ormel::CoreI::List<std::uint32_t> createJointPlaceholders(const Ormel::CoreI::List<std::uint64_t>& data,
                                                          const Ormel::CoreI::List<GeomI::Matrix4>& worldMatrices);
Ormel::CoreI::List<std::uint64_t> getJointPlaceholders(const Ormel::CoreI::List<std::uint32_t>& joints);
std::uint32_t createMeshFromDefinition(const MeshDefinition& meshDefinition);
Ormel::CoreI::List<std::uint32_t>
createMeshesFromDefinitions(const Ormel::CoreI::List<MeshDefinition>& meshDefinitions);
MeshDefinition getMeshDefinition(std::uint32_t mesh);
Ormel::CoreI::List<MeshDefinition> getMeshDefinitions(const Ormel::CoreI::List<std::uint32_t>& meshes);

} // namespace Ormel::PolygonalI::Impl
