#include "Algo/Visibility/Viewpoints.h"

#include "Algo/Framework/ExceptionAlgo.h"
#include "Algo/Module/OrmelAlgo.h"
#include "Core/Events/Progress.h"
#include "Core/Logging/Log.h"
#include "Geom/AABB.h"
#include "Geom/VoxelCavities.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Shapes/MeshAccess.h"
#include "Scene/Traversal/OccurrenceTraverser.h"
#include "Scene/Tree/Occurrence.h"

#include <cmath>
#include <limits>
#include <memory>

namespace Ormel::Algo {
namespace {

constexpr double viewpointsPi = 3.14159265358979323846;
constexpr std::int32_t largestVisibilityResolution = 16384;

Geom::AABB sceneBox() {
    Scene::OrmelScene* scene = Scene::OrmelScene::existingInstance();
    Scene::Occurrence* root = scene != nullptr ? scene->getRoot() : nullptr;
    return root != nullptr ? root->getWorldAABB() : Geom::AABB();
}

std::uint64_t sphereViewpointCount(std::int32_t sphereCount) {
    const auto n = static_cast<std::uint64_t>(sphereCount);
    return n * n + n + 2;
}

// Fills the cavity grid with the triangles of every tessellated part, in
// world coordinates.
class CavitiesTraverser : public Scene::OccurrenceTraverser {
public:
    explicit CavitiesTraverser(Geom::VoxelCavities& cavities) : cavities_(cavities) {}

    bool tracksMatrices() override { return true; }
    bool onEnterOccurrence(Scene::Occurrence* occurrence) override {
        auto* part = dynamic_cast<Scene::Part*>(occurrence->getComponent(Scene::TypeCode::Part, true));
        Scene::TessellatedShape* shape =
            part != nullptr ? Scene::asTessellatedShape(part->getActiveShape()) : nullptr;
        if (shape == nullptr)
            return true;
        Geom::Matrix4 world = getCurrentMatrix();
        if (!part->getTransform().isIdentity())
            world = world * part->getTransform();
        const bool identity = world.isIdentity();
        Scene::StaticMeshAccess access(shape);
        const Polygonal::StaticMesh* mesh = access.getStaticMesh();
        if (mesh == nullptr)
            return true;
        const std::vector<Geom::Point3>& vertices = mesh->getVertices();
        const auto at = [&](std::int32_t index) {
            const Geom::Point3& p = vertices[static_cast<std::size_t>(index)];
            return identity ? p : world.transformPoint(p);
        };
        const Geom::VoxelCavities::Payload none{};
        for (const auto& triangle : mesh->getTriangles())
            cavities_.addTriangle(at(triangle[0]), at(triangle[1]), at(triangle[2]), none);
        for (const auto& quadrangle : mesh->getQuadrangles()) {
            cavities_.addTriangle(at(quadrangle[0]), at(quadrangle[1]), at(quadrangle[2]), none);
            cavities_.addTriangle(at(quadrangle[0]), at(quadrangle[2]), at(quadrangle[3]), none);
        }
        return true;
    }

private:
    Geom::VoxelCavities& cavities_;
};

void warnNoCavities(SmartHiddenType mode) {
    Core::printWarning(mode == SmartHiddenType::OnlyOuter ? "OnlyOuter mode enabled : no cavities were created\n"
                                                          : "No cavities detected\n");
}

} // namespace

Viewpoints sceneSphereViewpoints(std::int32_t sphereCount, double fovX) {
    checkSphereCount(sphereCount, 1);
    checkFieldOfView(fovX);
    const Geom::AABB box = sceneBox();
    if (!box.isValid())
        return {};
    Geom::Sphere sphere;
    sphere.center = box.center();
    // The cameras stand where the bounding sphere just fits the view.
    sphere.radius = box.size().length() / 2 / std::sin(fovX * viewpointsPi / 180 / 2);
    return sphere.viewpointsAround(sphereCount);
}

Viewpoints cameraSphereViewpoints(const std::vector<Geom::Point3>& positions, std::int32_t sphereCount) {
    checkSphereCount(sphereCount, positions.size());
    Viewpoints viewpoints;
    for (const Geom::Point3& position : positions) {
        Geom::Sphere sphere;
        sphere.center = position;
        sphere.radius = 1;
        const Viewpoints around = sphere.viewpointsFromCenter(sphereCount);
        viewpoints.insert(viewpoints.end(), around.begin(), around.end());
    }
    return viewpoints;
}

Viewpoints viewpointsFromCameras(const std::vector<Geom::Point3>& positions,
                                 const std::vector<Geom::Point3>& directions, const std::vector<Geom::Point3>& ups) {
    if (positions.size() != directions.size())
        throw ExceptionAlgo("different count of cameraPositions and cameraDirections", "", "", 0);
    if (positions.size() != ups.size())
        throw ExceptionAlgo("different count of cameraPositions and cameraUps", "", "", 0);
    Viewpoints viewpoints;
    viewpoints.reserve(positions.size());
    for (std::size_t k = 0; k < positions.size(); ++k)
        viewpoints.push_back({positions[k], directions[k].normalized(), ups[k].cross(directions[k]).normalized(),
                              ups[k].normalized()});
    return viewpoints;
}

void collectCavityViewpoints(Viewpoints& viewpoints, double voxelSize, double minimumCavityVolume,
                             SmartHiddenType mode) {
    checkVoxelSize(voxelSize);
    Core::Progress progress(2, "");
    Geom::AABB box = sceneBox();
    if (!box.isValid()) {
        warnNoCavities(mode);
        return;
    }
    box.inflate(voxelSize, 63);
    std::int32_t sizes[3];
    for (int axis = 0; axis < 3; ++axis)
        sizes[axis] = static_cast<std::int32_t>(box.extent(axis) / voxelSize) + 1;
    Geom::VoxelCavities cavities(sizes[0], sizes[1], sizes[2], Geom::Point3(voxelSize, voxelSize, voxelSize), box.low,
                                 false);
    {
        CavitiesTraverser traverser(cavities);
        traverser.traverse(Scene::OrmelScene::instance()->getRoot());
    }
    cavities.findCavities(0);
    progress.advance();
    if (cavities.getCavities().empty()) {
        warnNoCavities(mode);
        return;
    }
    const double voxelVolume = std::pow(voxelSize * 0.001, 3);
    std::int32_t innerCount = 0;
    for (const auto& cavity : cavities.getCavities()) {
        const bool taken = mode == SmartHiddenType::All ||
                           (mode == SmartHiddenType::OnlyOuter && cavity->touchesBorder) ||
                           (mode == SmartHiddenType::OnlyInners && !cavity->touchesBorder);
        if (!taken)
            continue;
        if (!cavity->touchesBorder) {
            if (!(minimumCavityVolume <= cavity->voxelCount * voxelVolume))
                continue;
            ++innerCount;
        }
        for (const Geom::VoxelIndex& voxel : cavity->voxels) {
            const std::uint32_t faces = cavities.getBoundary(voxel).faces;
            const Geom::Point3 centre = cavities.getVoxelCenter(voxel);
            for (int face = 0; face < 6; ++face) {
                if ((faces & (1u << face)) == 0)
                    continue;
                Geom::Point3 direction(0, 0, 0);
                direction[face / 2] = face % 2 == 0 ? -1 : 1;
                const Geom::Point3 up = std::fabs(direction.z) < 1e-12 ? Geom::Point3(0, 0, 1) : Geom::Point3(1, 0, 0);
                viewpoints.push_back({centre, direction, up.cross(direction), up});
            }
        }
    }
    if (innerCount == 0)
        warnNoCavities(mode);
    else
        Core::printInfo("%d cavities detected\n", innerCount);
}

void checkVisibilityResolution(std::int32_t resolution, std::uint64_t bytesPerPixel) {
    if (resolution < 1 || resolution > largestVisibilityResolution)
        throw ExceptionAlgo("Invalid resolution %d: it must lie between 1 and %d", "", "", 0, resolution,
                            largestVisibilityResolution);
    const auto side = static_cast<std::uint64_t>(resolution);
    checkAllocationSize(side * side, bytesPerPixel);
}

void checkFieldOfView(double fovX) {
    if (!(fovX > 0 && fovX < 180))
        throw ExceptionAlgo("Invalid fovX %lf: it must lie strictly between 0 and 180 degrees", "", "", 0, fovX);
}

void checkSphereCount(std::int32_t sphereCount, std::uint64_t cameraCount) {
    if (sphereCount < 1)
        throw ExceptionAlgo("Invalid sphereCount %d: it must be at least 1", "", "", 0, sphereCount);
    const std::uint64_t perCamera = sphereViewpointCount(sphereCount);
    if (cameraCount != 0 && perCamera > std::numeric_limits<std::uint64_t>::max() / cameraCount)
        throw ExceptionAlgo("Requested size is too large (%s)", "", "", 0, "viewpoints");
    checkAllocationSize(perCamera * cameraCount, sizeof(Geom::Viewpoint));
}

void checkVoxelSize(double voxelSize) {
    if (!(voxelSize > 0))
        throw ExceptionAlgo("Invalid voxelSize %lf: it must be above 0", "", "", 0, voxelSize);
    const Geom::AABB box = sceneBox();
    if (!box.isValid())
        return;
    for (int axis = 0; axis < 3; ++axis)
        if (!((box.extent(axis) + 2 * voxelSize) / voxelSize < std::numeric_limits<std::int32_t>::max() - 2))
            throw ExceptionAlgo("Voxel size %lf is too small for the scene", "", "", 0, voxelSize);
}

} // namespace Ormel::Algo
