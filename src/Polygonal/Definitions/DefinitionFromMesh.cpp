// Reading a static mesh (or a tessellation, through a temporary static mesh)
// into a mesh definition; the line sets are rebuilt one job each on the
// worker pool.

#include "Core/Logging/Log.h"
#include "Core/Threads/Parallel.h"
#include "Geom/GeomI/GeomConversions.h"
#include "Material/Material.h"
#include "Polygonal/Definitions/LinePolylines.h"
#include "Polygonal/Definitions/PolygonalInterfaceUtils.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Joints/IJoint.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::PolygonalI {

using Polygonal::StaticMesh;

namespace {

template <class Out, class Sequence, class Convert>
CoreI::List<Out> listOf(const Sequence& sequence, Convert convert) {
    CoreI::List<Out> list;
    list.allocate(sequence.size());
    std::size_t i = 0;
    for (const auto& element : sequence)
        list[i++] = convert(element);
    return list;
}

template <class Indices> CoreI::List<std::int32_t> flattened(const std::vector<Indices>& polygons) {
    constexpr std::size_t corners = std::tuple_size_v<Indices>;
    CoreI::List<std::int32_t> list;
    list.allocate(polygons.size() * corners);
    for (std::size_t i = 0; i < polygons.size(); ++i)
        for (std::size_t c = 0; c < corners; ++c)
            list[i * corners + c] = polygons[i][c];
    return list;
}

GeomI::Point2 toPoint2(const Geom::Point2& p) {
    return {p.x, p.y};
}

// The line sets' job: writes one element of the output list.
class StylizedLineJob : public Core::Parallel::CallBack {
public:
    StylizedLineJob(StylizedLine& out, const StaticMesh::StylizedLines& lines, const StaticMesh& mesh)
        : out_(out), lines_(lines), mesh_(mesh) {}
    void run() override { out_ = PolygonalInterfaceUtils::toStylizedLine(mesh_, lines_); }

private:
    StylizedLine& out_;
    const StaticMesh::StylizedLines& lines_;
    const StaticMesh& mesh_;
};

void readStaticMesh(MeshDefinition& out, const StaticMesh& mesh) {
    auto same = [](const auto& value) { return value; };
    out.vertices = GeomI::toPoint3List(mesh.getVertices());
    out.normals = GeomI::toPoint3List(mesh.getNormals());
    out.tangents = GeomI::toPoint4List(mesh.getTangents());
    out.curvatures = GeomI::toCurvaturesList(mesh.getCurvatures());
    out.vertexMerged = listOf<std::int32_t>(mesh.getVertexMerged(), same);
    out.vertexColors = listOf<CoreI::ColorAlpha>(mesh.getVertexColors(), same);
    out.points = GeomI::toPoint3List(mesh.getPoints());
    out.pointsColors = listOf<GeomI::Vector3>(mesh.getPointsColors(), [](const CoreI::Color& c) {
        return GeomI::Vector3{c.r, c.g, c.b};
    });
    out.inverseBindMatrices = GeomI::toMatrix4List(mesh.getInverseBindMatricesList());
    out.jointIndices = GeomI::toVector4IList(mesh.getJointIndices());
    out.jointWeights = GeomI::toPoint4List(mesh.getJointWeights());
    out.joints = listOf<std::uint32_t>(mesh.getJoints(), [](const Polygonal::IJoint* joint) {
        return joint != nullptr ? joint->getId() : 0u;
    });
    out.triangles = flattened(mesh.getTriangles());
    out.quadrangles = flattened(mesh.getQuadrangles());
    out.uvChannels = listOf<std::int32_t>(mesh.getUVChannels(), same);
    out.uvs = listOf<GeomI::Point2List>(mesh.getUVChannels(), [&](std::int32_t channel) {
        return listOf<GeomI::Point2>(mesh.getUVArray(channel), toPoint2);
    });
    out.dressedPolys = listOf<DressedPoly>(mesh.getDressedPolys(), [](const auto& range) {
        return DressedPoly{range->material != nullptr ? range->material->getId() : 0u,
                           range->firstTri,
                           range->triCount,
                           range->firstQuad,
                           range->quadCount,
                           range->externalId};
    });
    out.lines = PolygonalInterfaceUtils::setStylizedLineList(&mesh);
    out.linesVertices = GeomI::toPoint3List(mesh.getLinesVertices());
}

// The static mesh that a tessellation converts to, for the time of a read.
StaticMesh* temporaryStaticMesh(Polygonal::Tessellation& tessellation) {
    return StaticMesh::createFromTessellation(&tessellation);
}

} // namespace

CoreI::List<StylizedLine> PolygonalInterfaceUtils::setStylizedLineList(const StaticMesh* mesh) {
    const auto& records = mesh->getStylizedLines();
    CoreI::List<StylizedLine> lines;
    lines.allocate(records.size());
    if (records.empty())
        return lines;
    std::vector<std::unique_ptr<StylizedLineJob>> jobs;
    jobs.reserve(records.size());
    {
        Core::Parallel group;
        for (std::size_t i = 0; i < records.size(); ++i) {
            jobs.push_back(std::make_unique<StylizedLineJob>(lines[i], *records[i], *mesh));
            group.run(jobs.back().get());
        }
        group.wait();
    }
    return lines;
}

StylizedLine PolygonalInterfaceUtils::toStylizedLine(const StaticMesh& mesh,
                                                     const StaticMesh::StylizedLines& lines) {
    std::vector<std::int32_t> pairs;
    const auto& polylines = mesh.getLines();
    for (std::int32_t i = 0; i < lines.lineCount; ++i)
        Polygonal::LinePolylines::appendPairs(pairs,
                                              polylines[static_cast<std::size_t>(lines.firstLine + i)]);
    StylizedLine line;
    line.lines = CoreI::List<std::int32_t>(pairs);
    line.width = lines.style.width;
    line.type = lines.style.type;
    line.pattern = lines.style.pattern;
    line.color = lines.style.color;
    line.externalId = lines.externalId;
    return line;
}

void PolygonalInterfaceUtils::definitionFromMesh(MeshDefinition& out, Polygonal::Mesh* mesh) {
    if (auto* staticMesh = dynamic_cast<StaticMesh*>(mesh)) {
        readStaticMesh(out, *staticMesh);
        out.id = staticMesh->getId();
        return;
    }
    auto* tessellation = dynamic_cast<Polygonal::Tessellation*>(mesh);
    if (tessellation == nullptr)
        throw Polygonal::ExceptionPolygonal("unhandled type of mesh", "", "", 0);
    StaticMesh* temporary = temporaryStaticMesh(*tessellation);
    Core::printWarning("Temporary conversion to static mesh. This can causes performance issues\n");
    try {
        readStaticMesh(out, *temporary);
    } catch (...) {
        temporary->destroyIfRequested(Core::Entity::DestroyRequest{true, true, true});
        throw;
    }
    temporary->destroyIfRequested(Core::Entity::DestroyRequest{true, true, true});
    // The temporary's id is released now and may name a later entity.
    out.id = tessellation->getId();
}

} // namespace Ormel::PolygonalI
