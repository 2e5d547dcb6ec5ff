// Whole meshes across the scripting boundary: mesh definitions in and out.

#include "Core/Entities/Entity.h"
#include "Polygonal/Definitions/DefinitionCheck.h"
#include "Polygonal/Definitions/PolygonalInterfaceUtils.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Mesh/Mesh.h"
#include "Polygonal/PolygonalI/Impl.h"

namespace Ormel::PolygonalI::Impl {

std::uint32_t createMeshFromDefinition(const MeshDefinition& meshDefinition) {
    return PolygonalInterfaceUtils::meshFromDefinition(meshDefinition);
}

CoreI::List<std::uint32_t> createMeshesFromDefinitions(const CoreI::List<MeshDefinition>& meshDefinitions) {
    // Every definition is checked before the first mesh is made, so that a
    // faulty one leaves no mesh behind.
    for (const MeshDefinition& definition : meshDefinitions)
        checkMeshDefinition(definition);
    CoreI::List<std::uint32_t> meshes;
    meshes.allocate(meshDefinitions.size());
    for (std::size_t i = 0; i < meshDefinitions.size(); ++i)
        meshes[i] = PolygonalInterfaceUtils::meshFromDefinition(meshDefinitions[i]);
    return meshes;
}

MeshDefinition getMeshDefinition(std::uint32_t mesh) {
    if (mesh == 0)
        throw Polygonal::ExceptionPolygonal("invalid mesh", "", "", 0);
    MeshDefinition definition;
    PolygonalInterfaceUtils::definitionFromMesh(definition,
                                                dynamic_cast<Polygonal::Mesh*>(Core::getEntity(mesh)));
    return definition;
}

CoreI::List<MeshDefinition> getMeshDefinitions(const CoreI::List<std::uint32_t>& meshes) {
    CoreI::List<MeshDefinition> definitions;
    definitions.allocate(meshes.size());
    for (std::size_t i = 0; i < meshes.size(); ++i)
        if (auto* mesh = dynamic_cast<Polygonal::Mesh*>(Core::getEntity(meshes[i])))
            PolygonalInterfaceUtils::definitionFromMesh(definitions[i], mesh);
    return definitions;
}

} // namespace Ormel::PolygonalI::Impl
