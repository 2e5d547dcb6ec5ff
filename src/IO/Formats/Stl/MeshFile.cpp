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

#include <cstring>
#include <memory>
#include <vector>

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

// Open addressing over the corners' exact coordinates (-0 counted as 0).
class MeshFileCornerTable {
public:
    explicit MeshFileCornerTable(std::size_t count) {
        std::size_t capacity = 16;
        while (capacity < 2 * count)
            capacity *= 2;
        slots_.assign(capacity, -1);
    }

    // The index of the first corner at the same place, or `index` itself
    // when it is the first.
    std::int32_t find(const std::vector<Geom::Point3>& points, std::int32_t index) {
        const Geom::Point3& p = points[static_cast<std::size_t>(index)];
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = hash(p) & mask;; slot = (slot + 1) & mask) {
            const std::int32_t held = slots_[slot];
            if (held < 0) {
                slots_[slot] = index;
                return index;
            }
            const Geom::Point3& q = points[static_cast<std::size_t>(held)];
            if (q.x == p.x && q.y == p.y && q.z == p.z)
                return held;
        }
    }

private:
    static std::uint64_t bitsOf(double value) {
        value = value == 0 ? 0.0 : value;
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }
    static std::size_t hash(const Geom::Point3& p) {
        std::uint64_t h = bitsOf(p.x) * 0x9E3779B97F4A7C15ULL;
        h = (h ^ (h >> 29) ^ bitsOf(p.y)) * 0xBF58476D1CE4E5B9ULL;
        h = (h ^ (h >> 31) ^ bitsOf(p.z)) * 0x94D049BB133111EBULL;
        return static_cast<std::size_t>(h ^ (h >> 32));
    }

    std::vector<std::int32_t> slots_;
};

// Corners at the same place become one vertex; the normals go (they are
// computed again). Nothing for a mesh with other per-vertex values.
void shareIdenticalCorners(Polygonal::StaticMesh& mesh) {
    if (!mesh.getUVs().empty() || !mesh.getTangents().empty() || !mesh.getVertexColors().empty() ||
        !mesh.getCurvatures().empty() || !mesh.getJointIndices().empty() || !mesh.getVertexMerged().empty())
        return;
    const std::vector<Geom::Point3>& corners = mesh.getVertices();
    MeshFileCornerTable table(corners.size());
    std::vector<std::int32_t> renumbered(corners.size());
    std::vector<Geom::Point3> shared;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const std::int32_t first = table.find(corners, static_cast<std::int32_t>(i));
        if (first == static_cast<std::int32_t>(i)) {
            renumbered[i] = static_cast<std::int32_t>(shared.size());
            shared.push_back(corners[i]);
        } else {
            renumbered[i] = renumbered[static_cast<std::size_t>(first)];
        }
    }
    for (auto& triangle : mesh.editTriangles())
        for (std::int32_t& index : triangle)
            index = renumbered[static_cast<std::size_t>(index)];
    for (auto& quadrangle : mesh.editQuadrangles())
        for (std::int32_t& index : quadrangle)
            index = renumbered[static_cast<std::size_t>(index)];
    mesh.editNormals().clear();
    const auto distinct = static_cast<std::int32_t>(shared.size());
    mesh.editVertices() = std::move(shared);
    mesh.setMergedVertexCount(distinct);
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
    // Identical corners are shared before the conversion: what is left to
    // weld within the tolerance lies on the borders of the surface, which
    // keeps the sweep of the merger short.
    shareIdenticalCorners(mesh);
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
