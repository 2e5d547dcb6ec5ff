// Reading and replacing a part's geometry and transform, in plain and
// indexed form, and creating parts from meshes.

#include "CAD/Topology/Model.h"
#include "Core/Entities/Entity.h"
#include "Geom/GeomI/GeomConversions.h"
#include "Geom/Matrix4.h"
#include "Material/Material.h"
#include "Polygonal/Mesh/Mesh.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/ExceptionProductStructure.h"
#include "Scene/Module/TypeCodes.h"
#include "Scene/SceneI/Impl.h"
#include "Scene/SceneI/Lookups.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Shapes/BRepShape.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"

#include <set>

namespace Ormel::SceneI::Impl {

using Scene::Part;

namespace {

constexpr const char* partInvalidMessage = "The given identifier (%d) is not a valid part";

std::uint32_t partMeshIdOf(const Part* part) {
    const Scene::TessellatedShape* shape = part != nullptr ? part->getTessellatedShape() : nullptr;
    return shape != nullptr && shape->getMesh() != nullptr ? shape->getMesh()->getId() : 0u;
}

std::uint32_t partModelIdOf(const Part* part) {
    const Scene::BRepShape* shape = part != nullptr ? part->getBRepShape() : nullptr;
    return shape != nullptr && shape->getModel() != nullptr ? shape->getModel()->getId() : 0u;
}

} // namespace

std::uint32_t getPartMesh(std::uint32_t part) {
    const Part* resolved = partOrFail(part, partInvalidMessage);
    if (resolved->getTessellatedShape() == nullptr)
        throw ExceptionProductStructure("The given part (%d) has no tessellated shape", "", "", 0,
                                        static_cast<int>(part));
    return partMeshIdOf(resolved);
}

std::uint32_t getPartModel(std::uint32_t part) {
    const Part* resolved = partOrFail(part, partInvalidMessage);
    if (resolved->getBRepShape() == nullptr)
        throw ExceptionProductStructure("The given part (%d) has no BRep shape", "", "", 0,
                                        static_cast<int>(part));
    return partModelIdOf(resolved);
}

CoreI::List<std::uint32_t> getPartsMeshes(const CoreI::List<std::uint32_t>& parts) {
    CoreI::List<std::uint32_t> meshes;
    meshes.allocate(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i)
        meshes[i] = partMeshIdOf(findPart(parts[i]));
    return meshes;
}

CoreI::List<std::uint32_t> getPartsModels(const CoreI::List<std::uint32_t>& parts) {
    CoreI::List<std::uint32_t> models;
    models.allocate(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i)
        models[i] = partModelIdOf(findPart(parts[i]));
    return models;
}

void setPartMesh(std::uint32_t part, std::uint32_t mesh) {
    Part* resolved = partOrFail(part, partInvalidMessage);
    auto* resolvedMesh = dynamic_cast<Polygonal::Mesh*>(Core::getEntity(mesh));
    if (resolvedMesh == nullptr)
        throw ExceptionProductStructure("The given identifier (%d) is not a valid mesh", "", "", 0,
                                        static_cast<int>(mesh));
    new Scene::TessellatedShape(resolved, resolvedMesh);
}

void setPartModel(std::uint32_t part, std::uint32_t model) {
    Part* resolved = partOrFail(part, partInvalidMessage);
    auto* resolvedModel = dynamic_cast<CAD::Model*>(Core::getEntity(model));
    if (resolvedModel == nullptr)
        throw ExceptionProductStructure("The given identifier (%d) is not a valid model", "", "", 0,
                                        static_cast<int>(model));
    new Scene::BRepShape(resolved, resolvedModel);
}

CoreI::List<GeomI::Matrix4> getPartsTransforms(const CoreI::List<std::uint32_t>& parts) {
    CoreI::List<GeomI::Matrix4> transforms;
    transforms.allocate(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Part* part = findPart(parts[i]);
        transforms[i] = GeomI::toInterface(part != nullptr ? part->getTransform() : Geom::Matrix4());
    }
    return transforms;
}

GetPartsTransformsIndexedResult getPartsTransformsIndexed(const CoreI::List<std::uint32_t>& parts) {
    // Matrices are compared with the identity only: equal matrices of two
    // parts get two entries.
    std::vector<Geom::Matrix4> matrices{Geom::Matrix4()};
    GetPartsTransformsIndexedResult result;
    result.indices.allocate(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Part* part = findPart(parts[i]);
        if (part == nullptr) {
            result.indices[i] = -1;
        } else if (part->getTransform().isIdentity()) {
            result.indices[i] = 0;
        } else {
            result.indices[i] = static_cast<std::int32_t>(matrices.size());
            matrices.push_back(part->getTransform());
        }
    }
    result.transforms = GeomI::toMatrix4List(matrices);
    return result;
}

void setPartsTransforms(const CoreI::List<std::uint32_t>& parts,
                        const CoreI::List<GeomI::Matrix4>& transforms) {
    // Checked before any change: a part without its matrix would be read
    // past the end of the list.
    if (transforms.size() < parts.size())
        throw ExceptionProductStructure(
            "parts and transforms must have the same size (%d parts, %d transforms)", "", "", 0,
            static_cast<int>(parts.size()), static_cast<int>(transforms.size()));
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (Part* part = findPart(parts[i]))
            part->setTransform(GeomI::toEngine(transforms[i]));
}

void setPartsTransformsIndexed(const CoreI::List<std::uint32_t>& parts,
                               const CoreI::List<std::int32_t>& indices,
                               const CoreI::List<GeomI::Matrix4>& transforms) {
    if (parts.size() != indices.size())
        throw ExceptionProductStructure("parts and indices must have the same size", "", "", 0);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        Part* part = findPart(parts[i]);
        const std::int32_t index = indices[i];
        if (part != nullptr && index >= 0 && static_cast<std::size_t>(index) < transforms.size())
            part->setTransform(GeomI::toEngine(transforms[static_cast<std::size_t>(index)]));
    }
}

CoreI::List<std::uint32_t> createPartsFromMeshes(const CoreI::List<std::uint32_t>& occurrences,
                                                 const CoreI::List<std::uint32_t>& meshes) {
    if (occurrences.size() != meshes.size())
        throw ExceptionProductStructure("inconsistent sizes between occurrences and meshes. The two list "
                                        "must have the same size (synchronized)",
                                        "", "", 0);
    std::vector<Scene::Occurrence*> targets(occurrences.size());
    std::vector<Polygonal::Mesh*> sources(meshes.size());
    std::set<const Scene::Occurrence*> listed;
    // Every occurrence is checked before the first part is made, so that a
    // refused call creates nothing.
    for (std::size_t i = 0; i < occurrences.size(); ++i) {
        targets[i] = Scene::getOccurrence(occurrences[i]);
        sources[i] = dynamic_cast<Polygonal::Mesh*>(Core::getEntity(meshes[i]));
        if (targets[i] == nullptr || sources[i] == nullptr)
            continue;
        if (targets[i]->getComponent(Scene::TypeCode::Part, false) != nullptr ||
            !listed.insert(targets[i]).second)
            throw ExceptionProductStructure("The occurrence %d already contains a component of type %s", "",
                                            "", 0, static_cast<int>(occurrences[i]), "Part");
    }
    CoreI::List<std::uint32_t> parts;
    parts.allocate(occurrences.size());
    for (std::size_t i = 0; i < occurrences.size(); ++i) {
        if (targets[i] == nullptr || sources[i] == nullptr)
            continue;
        Part* part = Scene::createPart(targets[i]);
        new Scene::TessellatedShape(part, sources[i]);
        parts[i] = part->getId();
    }
    return parts;
}

std::uint32_t getPartActiveShape(std::uint32_t part) {
    const Part* resolved = partOrFail(part, "Invalid part");
    const Scene::Shape* shape = resolved->getActiveShape();
    return shape != nullptr ? shape->getId() : 0u;
}

CoreI::List<std::uint32_t> listPartSubMaterials(std::uint32_t part) {
    const Part* resolved = partOrFail(part, "invalid part identifier (%d)");
    std::set<Mtl::Material*> materials;
    if (const Scene::Shape* shape = resolved->getActiveShape())
        shape->collectMaterials(materials);
    // In identifier order, so that the list does not depend on addresses.
    std::set<std::uint32_t> ids;
    for (const Mtl::Material* material : materials)
        ids.insert(material->getId());
    return CoreI::List<std::uint32_t>(ids);
}

} // namespace Ormel::SceneI::Impl
