#include "IO/Formats/Stl/MeshFile.h"

#include "Core/Undo/UndoRedoManager.h"
#include "IO/Module/OrmelIO.h"
#include "Polygonal/Builder/StaticMeshBuilder.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Polygonal/Topology/TopologyCategoryMask.h"
#include "Polygonal/Welding/VertexMerger.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/ExceptionProductStructure.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Module/TypeCodes.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Shapes/MeshAccess.h"
#include "Scene/Tree/Occurrence.h"

#include <memory>

namespace Ormel::IO {

namespace {

// Corners closer than this are one vertex.
constexpr double meshFileWeldTolerance = 1e-12;
// Edges sharper than this (radians) keep a normal on each side.
constexpr double meshFileSharpAngle = 0.7;

struct MeshFileEntityDeleter {
    void operator()(Core::Entity* entity) const { entity->destroyIfRequested(Core::Entity::deletion); }
};

void refuseSecondPart(Scene::Occurrence* destination) {
    for (Scene::Component* component = destination->getFirstComponent(); component != nullptr;
         component = component->getNextComponent())
        if (component->getTypeId() == Scene::TypeCode::Part)
            throw ExceptionProductStructure("The occurrence %d already contains a component of type %s", "",
                                                   "", 0, static_cast<int>(destination->getId()),
                                                   component->getTypeName().c_str());
}

} // namespace

MeshFile::MeshFile() = default;

MeshFile::MeshFile(const std::string& path) : SceneFile(path) {}

void MeshFile::importScene(Scene::Occurrence* destination) {
    {
        Scene::SceneWriteLock lock;
        refuseSecondPart(destination);
    }
    std::unique_ptr<Polygonal::StaticMesh, MeshFileEntityDeleter> mesh(new Polygonal::StaticMesh());
    {
        Polygonal::StaticMeshBuilder builder(*mesh);
        readMesh(builder);
        builder.commit();
    }
    if (weldsAndSmoothsOnImport_)
        weldAndSmooth(*mesh);

    Scene::SceneWriteLock lock;
    refuseSecondPart(destination);
    auto* part = new Scene::Part();
    part->setOccurrence(destination);
    new Scene::TessellatedShape(part, mesh.release());
}

void MeshFile::weldAndSmooth(Polygonal::StaticMesh& mesh) const {
    if (mesh.getTriangles().empty() && mesh.getQuadrangles().empty())
        return;
    Core::UndoRedoManager::ThreadDisabler noUndo;
    std::unique_ptr<Polygonal::Tessellation, MeshFileEntityDeleter> tessellation(mesh.toTessellation());
    Polygonal::VertexMerger merger(
        tessellation->getVertices({Polygonal::TopologyDimensionMask::FACE,
                                   Polygonal::TopologyConnectivityMask::BOUNDARY_NONMANIFOLD}));
    merger.merge(meshFileWeldTolerance);
    tessellation->createNormals(meshFileSharpAngle, false);
    mesh.fromTessellation(*tessellation);
}

void MeshFile::exportScene(Scene::Occurrence* root) {
    const bool withHidden = OrmelIO::instance()->exportHiddenParts;
    std::vector<std::unique_ptr<Scene::StaticMeshAccess>> accesses;
    std::vector<MeshEntry> entries;
    for (Scene::Occurrence* occurrence : Scene::findWithComponent(root, Scene::TypeCode::Part, true)) {
        if (!withHidden && !occurrence->getGlobalVisibility())
            continue;
        auto* part = dynamic_cast<Scene::Part*>(occurrence->getComponent(Scene::TypeCode::Part, true));
        Scene::TessellatedShape* shape = part != nullptr ? Scene::asTessellatedShape(part->getActiveShape()) : nullptr;
        if (shape == nullptr)
            continue;
        accesses.push_back(std::make_unique<Scene::StaticMeshAccess>(shape));
        const Polygonal::StaticMesh* mesh = accesses.back()->getStaticMesh();
        if (mesh == nullptr)
            continue;
        // Where the part is shown: its own transform applies first.
        entries.push_back({mesh, occurrence->getGlobalMatrix() * part->getTransform(),
                           static_cast<std::uint32_t>(entries.size())});
    }
    writeMesh(entries);
    for (auto& access : accesses)
        access->finish();
}

} // namespace Ormel::IO
