// A new static mesh from a checked mesh definition, array by array under
// one change lock, so that the mesh announces its content once.

#include "Core/Entities/Entity.h"
#include "Geom/GeomI/GeomConversions.h"
#include "Geom/Matrix4.h"
#include "Material/Material.h"
#include "Polygonal/Definitions/DefinitionCheck.h"
#include "Polygonal/Definitions/LinePolylines.h"
#include "Polygonal/Definitions/PolygonalInterfaceUtils.h"
#include "Polygonal/Joints/IJoint.h"
#include "Polygonal/StaticMesh/StaticMeshCheck.h"

namespace Ormel::PolygonalI {

using Polygonal::StaticMesh;

namespace {

template <class Out, class In, class Convert>
std::vector<Out> mapped(const CoreI::List<In>& list, Convert convert) {
    std::vector<Out> result;
    result.reserve(list.size());
    for (const In& element : list)
        result.push_back(convert(element));
    return result;
}

template <std::size_t N>
std::vector<std::array<std::int32_t, N>> grouped(const CoreI::List<std::int32_t>& indices) {
    std::vector<std::array<std::int32_t, N>> result(indices.size() / N);
    for (std::size_t i = 0; i < result.size(); ++i)
        for (std::size_t c = 0; c < N; ++c)
            result[i][c] = indices[i * N + c];
    return result;
}

void fillVertexArrays(StaticMesh& mesh, const MeshDefinition& definition) {
    mesh.editVertices() = GeomI::toPointVector(definition.vertices);
    mesh.editNormals() = GeomI::toPointVector(definition.normals);
    mesh.editTangents() = GeomI::toPointVector(definition.tangents);
    mesh.editPoints() = GeomI::toPointVector(definition.points);
    mesh.editPointsColors() = mapped<CoreI::Color>(
        definition.pointsColors, [](const GeomI::Vector3& c) { return CoreI::Color(c.x, c.y, c.z); });
    mesh.editVertexColors() =
        mapped<CoreI::ColorAlpha>(definition.vertexColors, [](const CoreI::ColorAlpha& c) { return c; });
    for (std::size_t i = 0; i < definition.uvChannels.size(); ++i) {
        const std::int32_t channel = mesh.addUVChannel(definition.uvChannels[i]);
        mesh.editUVs(channel) = GeomI::toPointVector(definition.uvs[i]);
    }
    mesh.editVertexMerged() = mapped<std::int32_t>(definition.vertexMerged, [](std::int32_t i) { return i; });
    mesh.setMergedVertexCount(Polygonal::countMergedVertices(mesh));
}

void fillPolygons(StaticMesh& mesh, const MeshDefinition& definition) {
    mesh.editTriangles() = grouped<3>(definition.triangles);
    mesh.editQuadrangles() = grouped<4>(definition.quadrangles);
    auto& ranges = mesh.editDressedPolys();
    for (const DressedPoly& poly : definition.dressedPolys) {
        auto range = std::make_unique<StaticMesh::DressedPolys>();
        range->material = dynamic_cast<Mtl::Material*>(Core::getEntity(poly.material));
        range->firstTri = poly.firstTri;
        range->triCount = poly.triCount;
        range->firstQuad = poly.firstQuad;
        range->quadCount = poly.quadCount;
        range->externalId = poly.externalId;
        ranges.push_back(std::move(range));
    }
}

void fillLines(StaticMesh& mesh, const MeshDefinition& definition) {
    mesh.editLinesVertices() = GeomI::toPointVector(definition.linesVertices);
    auto& polylines = mesh.editLines();
    auto& runs = mesh.editStylizedLines();
    for (const StylizedLine& line : definition.lines) {
        auto run = std::make_unique<StaticMesh::StylizedLines>(static_cast<std::int32_t>(polylines.size()), 0,
                                                               line.externalId);
        run->styled = true;
        run->style.width = line.width;
        run->style.type = line.type;
        run->style.pattern = line.pattern;
        run->style.color = line.color;
        run->lineCount =
            Polygonal::LinePolylines::appendPolylines(polylines, line.lines.data(), line.lines.size());
        runs.push_back(std::move(run));
    }
}

void fillSkinning(StaticMesh& mesh, const MeshDefinition& definition) {
    mesh.reserveJoints(definition.joints.size());
    for (std::size_t i = 0; i < definition.joints.size(); ++i)
        mesh.addJoint(dynamic_cast<Polygonal::IJoint*>(Core::getEntity(definition.joints[i])),
                      GeomI::toEngine(definition.inverseBindMatrices[i]), false);
    mesh.editJointIndices() = GeomI::toVector4IVector(definition.jointIndices);
    mesh.editJointWeights() = GeomI::toFloatVector(definition.jointWeights);
}

} // namespace

std::uint32_t PolygonalInterfaceUtils::meshFromDefinition(const MeshDefinition& definition) {
    checkMeshDefinition(definition);
    auto* mesh = new StaticMesh();
    try {
        Polygonal::MeshChangeGuard guard(*mesh);
        fillVertexArrays(*mesh, definition);
        fillPolygons(*mesh, definition);
        fillLines(*mesh, definition);
        fillSkinning(*mesh, definition);
    } catch (...) {
        // Memory ran out half way: no half-made mesh stays behind.
        mesh->destroyIfRequested(Core::Entity::DestroyRequest{true, true, true});
        throw;
    }
    return mesh->getId();
}

} // namespace Ormel::PolygonalI
