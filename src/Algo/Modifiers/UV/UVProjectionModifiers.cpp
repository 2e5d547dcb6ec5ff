#include "Algo/Modifiers/UV/UVProjectionModifiers.h"

#include "Geom/Matrix4.h"
#include "Geom/PrincipalAxes.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Polygonal/UVIslands/BoxUVProjector.h"
#include "Polygonal/UVMapping/UVProjectionMappers.h"
#include "Scene/Components/Part.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Shapes/MeshAccess.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"

#include <cmath>
#include <set>

namespace Ormel::Algo {

namespace {

// The first occurrence's world matrix; null (no placement) for the identity
// or a part without occurrence.
const Geom::Matrix4* firstPlacementOfPart(const InstanceModifier::Info& info) {
    if (info.worldMatrices.empty() || info.worldMatrices.front().isIdentity())
        return nullptr;
    return &info.worldMatrices.front();
}

bool keepsExistingUVChannel(Polygonal::Tessellation* tessellation, std::int32_t channel,
                            bool overrideExisting) {
    return !overrideExisting && Polygonal::findTextureCoordinates(*tessellation, channel) != nullptr;
}

bool isZeroUVChannel(const Polygonal::StaticMesh& mesh, std::int32_t channel) {
    for (const Geom::Point2& uv : mesh.getUVArray(channel))
        if (!(std::fabs(uv.x) < 1e-12 && std::fabs(uv.y) < 1e-12))
            return false;
    return true;
}

// Every canonical vertex (its own merge entry, or every vertex without a
// merge table) of the meshes of the parts below the occurrences, in world
// coordinates; each part occurrence counted once.
std::vector<Geom::Point3> worldCanonicalVerticesBelow(const std::vector<Scene::Occurrence*>& occurrences) {
    std::vector<Scene::Occurrence*> holders;
    std::set<Scene::Occurrence*> seen;
    for (Scene::Occurrence* occurrence : occurrences) {
        if (occurrence == nullptr)
            continue;
        for (Scene::Occurrence* holder : Scene::findWithComponent(occurrence, Scene::Part::typeCode, true))
            if (seen.insert(holder).second)
                holders.push_back(holder);
    }
    std::vector<Geom::Point3> points;
    for (Scene::Occurrence* holder : holders) {
        Scene::Part* part = partOf(holder);
        Scene::TessellatedShape* shape =
            part != nullptr ? Scene::asTessellatedShape(part->getActiveShape()) : nullptr;
        if (shape == nullptr)
            continue;
        const Geom::Matrix4 world = holder->getGlobalMatrix() * part->getTransform();
        Scene::StaticMeshAccess access(shape);
        if (const Polygonal::StaticMesh* mesh = access.getStaticMesh()) {
            const std::vector<Geom::Point3>& vertices = mesh->getVertices();
            const std::vector<std::int32_t>& merged = mesh->getVertexMerged();
            points.reserve(points.size() + vertices.size());
            for (std::size_t index = 0; index < vertices.size(); ++index)
                if (merged.empty() || merged[index] == static_cast<std::int32_t>(index))
                    points.push_back(world.transformPoint(vertices[index]));
        }
        access.finish();
    }
    return points;
}

} // namespace

Geom::AABB worldBoxOf(const std::vector<Scene::Occurrence*>& occurrences) {
    Geom::AABB box;
    for (Scene::Occurrence* occurrence : occurrences)
        if (occurrence != nullptr)
            box.add(occurrence->getWorldAABB());
    return box;
}

// ------------------------------------------------------------------ AABB

UVMapperAABB::UVMapperAABB(std::vector<Scene::Occurrence*> occurrences, bool useLocalAABB, double uv3dSize,
                           std::int32_t channel, bool overrideExistingUVs)
    : TessellationInstanceModifier(std::move(occurrences)) {
    this->useLocalAABB() = useLocalAABB;
    this->uv3dSize() = uv3dSize;
    this->channel() = channel;
    this->overrideExistingUVs() = overrideExistingUVs;
    if (!useLocalAABB)
        commonBox_ = worldBoxOf(this->occurrences);
}

void UVMapperAABB::listProperties(std::vector<Core::PropertyHandle>& list) {
    TessellationInstanceModifier::listProperties(list);
    parameters_.listProperties(this, list);
}

bool UVMapperAABB::acceptsMesh(Polygonal::Mesh* mesh, Info&) {
    if (overrideExistingUVs() || !mesh->hasUVChannel(channel()))
        return true;
    const auto* compact = dynamic_cast<const Polygonal::StaticMesh*>(mesh);
    return compact != nullptr && isZeroUVChannel(*compact, channel());
}

void UVMapperAABB::processMesh(Polygonal::Tessellation* tessellation, Info& info) {
    if (useLocalAABB()) {
        Polygonal::BoxUVProjector(tessellation, uv3dSize(), nullptr, nullptr).apply(channel());
        return;
    }
    Polygonal::BoxUVProjector(tessellation, uv3dSize(), &commonBox_, firstPlacementOfPart(info))
        .apply(channel());
}

// ----------------------------------------------------------- custom AABB

UVMapperCustomAABB::UVMapperCustomAABB(std::vector<Scene::Occurrence*> occurrences, const Geom::AABB& box,
                                       double uv3dSize, std::int32_t channel, bool overrideExistingUVs)
    : TessellationInstanceModifier(std::move(occurrences)) {
    this->aabb() = box;
    this->uv3dSize() = uv3dSize;
    this->channel() = channel;
    this->overrideExistingUVs() = overrideExistingUVs;
}

void UVMapperCustomAABB::listProperties(std::vector<Core::PropertyHandle>& list) {
    TessellationInstanceModifier::listProperties(list);
    parameters_.listProperties(this, list);
}

void UVMapperCustomAABB::processMesh(Polygonal::Tessellation* tessellation, Info& info) {
    if (keepsExistingUVChannel(tessellation, channel(), overrideExistingUVs()))
        return;
    Polygonal::BoxUVProjector(tessellation, uv3dSize(), &aabb(), firstPlacementOfPart(info)).apply(channel());
}

// ------------------------------------------------------------------- MBB

UVMapperMBB::UVMapperMBB(std::vector<Scene::Occurrence*> occurrences, bool useLocalOBB, double uv3dSize,
                         std::int32_t channel, bool overrideExistingUVs)
    : TessellationInstanceModifier(std::move(occurrences)) {
    this->useLocalOBB() = useLocalOBB;
    this->uv3dSize() = uv3dSize;
    this->channel() = channel;
    this->overrideExistingUVs() = overrideExistingUVs;
    if (!useLocalOBB) {
        const std::vector<Geom::Point3> points = worldCanonicalVerticesBelow(this->occurrences);
        if (!points.empty())
            Geom::computePrincipalAxes(commonBox_, points);
    }
}

void UVMapperMBB::listProperties(std::vector<Core::PropertyHandle>& list) {
    TessellationInstanceModifier::listProperties(list);
    parameters_.listProperties(this, list);
}

void UVMapperMBB::processMesh(Polygonal::Tessellation* tessellation, Info& info) {
    if (keepsExistingUVChannel(tessellation, channel(), overrideExistingUVs()))
        return;
    if (useLocalOBB()) {
        Polygonal::OBBUVMapping(tessellation, uv3dSize(), nullptr, nullptr).apply(channel());
        return;
    }
    Polygonal::OBBUVMapping(tessellation, uv3dSize(), &commonBox_, firstPlacementOfPart(info))
        .apply(channel());
}

// ---------------------------------------------------------------- frames

FrameUVMapper::FrameUVMapper(const char* className, std::vector<Scene::Occurrence*> occurrences,
                             const Geom::Affine& frame, std::int32_t channel, bool overrideExistingUVs)
    : TessellationInstanceModifier(std::move(occurrences)), parameters_(className), frame_(frame) {
    this->channel() = channel;
    this->overrideExistingUVs() = overrideExistingUVs;
}

void FrameUVMapper::listProperties(std::vector<Core::PropertyHandle>& list) {
    TessellationInstanceModifier::listProperties(list);
    parameters_.listProperties(this, list);
}

void FrameUVMapper::processMesh(Polygonal::Tessellation* tessellation, Info& info) {
    if (keepsExistingUVChannel(tessellation, channel(), overrideExistingUVs()))
        return;
    project(tessellation, firstPlacementOfPart(info));
}

void UVMapperBox::project(Polygonal::Tessellation* tessellation, const Geom::Matrix4* placement) {
    Polygonal::BoxUVMapping(tessellation, 1, frame_, placement).apply(channel());
}

void UVMapperPlane::project(Polygonal::Tessellation* tessellation, const Geom::Matrix4* placement) {
    Polygonal::AffineUVMapping(tessellation, frame_, 1, placement).mapOnPlane(channel());
}

void UVMapperSphere::project(Polygonal::Tessellation* tessellation, const Geom::Matrix4* placement) {
    Polygonal::AffineUVMapping(tessellation, frame_, 1, placement).mapOnSphere(channel());
}

void UVMapperCylinder::project(Polygonal::Tessellation* tessellation, const Geom::Matrix4* placement) {
    Polygonal::AffineUVMapping(tessellation, frame_, 1, placement).mapOnCylinder(channel());
}

} // namespace Ormel::Algo
