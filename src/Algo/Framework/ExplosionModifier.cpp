#include "Algo/Framework/ExplosionModifier.h"

#include "Algo/Framework/ExceptionAlgo.h"
#include "CAD/Topology/Model.h"
#include "Core/Exception.h"
#include "Core/Undo/UndoRedoManager.h"
#include "Polygonal/Conversion/TessellationToStaticMesh.h"
#include "Polygonal/Mesh/Mesh.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Shapes/BRepShape.h"
#include "Scene/Shapes/MeshAccess.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"

namespace Ormel::Algo {

Scene::Occurrence* ExplosionModifier::makePiece(const Scene::Part* exploded, Mtl::Material* material) {
    auto* piece = new Scene::Occurrence(nullptr);
    Scene::Part* part = Scene::createPart(piece);
    part->setTransform(exploded->getTransform());
    if (material != nullptr)
        piece->setMaterial(material);
    return piece;
}

Mtl::Material* ExplosionModifier::materialOf(const std::vector<Mtl::Material*>& materials,
                                             std::size_t index) {
    return index < materials.size() ? materials[index] : nullptr;
}

void ExplosionModifier::processInstance(Info& info) {
    Scene::Part* part = info.getPart();
    if (part == nullptr)
        return;
    Scene::Occurrence* owner = part->getOccurrence();
    std::vector<Scene::Occurrence*> pieces;
    try {
        explode(info, pieces);
    } catch (const Exception& exception) {
        exception.log();
        recordFailure(exception.getMessage());
        // The pieces made before the failure were never linked.
        for (Scene::Occurrence* piece : pieces)
            piece->destroyIfRequested({true, true, true});
        return;
    }
    if (pieces.empty())
        return;

    {
        Scene::SceneWriteLock lock;
        const std::string baseName = owner != nullptr ? owner->getFinalPrototype()->getName() : std::string();
        std::int32_t number = 1;
        for (Scene::Occurrence* piece : pieces) {
            piece->setParent(owner);
            piece->setName(baseName + "_Part" + std::to_string(number++));
            if (owner != nullptr)
                owner->propagateChildToInstances(piece);
        }
        if (!keepsOriginalPart())
            part->destroyIfRequested({true, true, true});
    }
    if (owner != nullptr)
        alignMaterials(owner, pieces);
}

// Each occurrence that shows the owner lets the pieces show its own active
// material. Only the pieces just linked are touched: the owner's other
// children keep the materials they were given.
void ExplosionModifier::alignMaterials(Scene::Occurrence* owner,
                                       const std::vector<Scene::Occurrence*>& pieces) {
    Scene::Occurrence* prototype = owner->getFinalPrototype();
    for (Scene::Occurrence* shown : prototype->collectInstances(Scene::getSceneRoot())) {
        Mtl::Material* material = shown->getActiveMaterial();
        if (material == nullptr)
            continue;
        for (Scene::Occurrence* piece : pieces) {
            Scene::Occurrence* child = shown->findInstantiatingChild(piece);
            if (child != nullptr && child->getMaterial() != material)
                child->setMaterial(nullptr);
        }
    }
}

void BRepExplosionModifier::explode(Info& info, std::vector<Scene::Occurrence*>& pieces) {
    Scene::Part* part = info.getPart();
    Scene::BRepShape* shape = Scene::asBRepShape(part->getActiveShape());
    if (shape == nullptr)
        throw ExceptionAlgo("Unable to split a part with no active BRep shape", "", "", 0);
    std::vector<CAD::Model*> results;
    std::vector<Mtl::Material*> materials;
    splitModel(shape->getModel(), results, materials);
    for (std::size_t index = 0; index < results.size(); ++index) {
        Scene::Occurrence* piece = makePiece(part, materialOf(materials, index));
        pieces.push_back(piece);
        new Scene::BRepShape(partOf(piece), results[index]);
    }
}

Scene::TessellatedShape* MeshFormExplosionModifier::activeTessellatedShape(Info& info) {
    Scene::TessellatedShape* shape = Scene::asTessellatedShape(info.getPart()->getActiveShape());
    if (shape == nullptr)
        throw ExceptionAlgo("Unable to split a part with no active tessellated shape", "", "", 0);
    return shape;
}

void MeshFormExplosionModifier::meshPieces(const Info& info, const std::vector<Polygonal::Mesh*>& results,
                                           const std::vector<Mtl::Material*>& materials,
                                           std::vector<Scene::Occurrence*>& pieces) {
    Scene::Part* part = info.getPart();
    for (std::size_t index = 0; index < results.size(); ++index) {
        Scene::Occurrence* piece = makePiece(part, materialOf(materials, index));
        pieces.push_back(piece);
        new Scene::TessellatedShape(partOf(piece), results[index]);
    }
    // The pieces' own B-rep entities come from the mesh's CAD face records,
    // which B-rep tessellation provides.
    if (part->getBRepShape() != nullptr)
        throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
}

void MeshExplosionModifier::explode(Info& info, std::vector<Scene::Occurrence*>& pieces) {
    Scene::TessellatedShape* shape = activeTessellatedShape(info);
    if (!acceptsShape(shape))
        return;
    std::vector<Polygonal::Mesh*> results;
    std::vector<Mtl::Material*> materials;
    splitMesh(shape->getMesh(), results, materials);
    meshPieces(info, results, materials, pieces);
}

void StaticMeshExplosionModifier::explode(Info& info, std::vector<Scene::Occurrence*>& pieces) {
    Scene::TessellatedShape* shape = activeTessellatedShape(info);
    if (!acceptsShape(shape))
        return;
    std::vector<Polygonal::StaticMesh*> results;
    std::vector<Mtl::Material*> materials;
    {
        Scene::StaticMeshAccess access(shape);
        if (Polygonal::StaticMesh* mesh = access.getStaticMesh())
            splitMesh(mesh, results, materials);
        access.finish();
    }
    meshPieces(info, std::vector<Polygonal::Mesh*>(results.begin(), results.end()), materials, pieces);
}

void TessellationExplosionModifier::explode(Info& info, std::vector<Scene::Occurrence*>& pieces) {
    Scene::TessellatedShape* shape = activeTessellatedShape(info);
    if (!acceptsShape(shape))
        return;
    std::vector<Polygonal::Tessellation*> results;
    std::vector<Mtl::Material*> materials;
    Polygonal::Mesh* source = nullptr;
    {
        Scene::DynamicMeshProvider provider(shape, false, false);
        source = provider.getMesh();
        if (auto* tessellation = dynamic_cast<Polygonal::Tessellation*>(source)) {
            Core::UndoRedoManager::ThreadDisabler noUndo;
            splitMesh(tessellation, results, materials);
        }
        provider.finish();
    }
    // Each piece holds the compact form of its result.
    std::vector<Polygonal::Mesh*> compact;
    for (Polygonal::Tessellation* result : results) {
        compact.push_back(Polygonal::toStaticMesh(*result));
        if (result != source) {
            Core::UndoRedoManager::ThreadDisabler noUndo;
            result->destroyIfRequested({true, true, true});
        }
    }
    meshPieces(info, compact, materials, pieces);
}

} // namespace Ormel::Algo
