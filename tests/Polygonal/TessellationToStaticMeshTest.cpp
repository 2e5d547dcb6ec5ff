// The conversion of an editable mesh to the compact form: vertices split
// where corner values differ, ranges per qualifying patch, polylines from
// free edges, twins for the other attributes, and a target that a failed
// conversion leaves untouched.

#include "PolygonalTestSupport.h"
#include "StaticMeshTestSupport.h"
#include "ErrorMessages.h"

#include "Core/ByteStreamTestSupport.h"
#include "Core/Entities/Entity.h"
#include "Core/Persistence/Serializer.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/Patches/OtherPatches.h"
#include "Polygonal/Attributes/Patches/PatchAttribute.h"
#include "Polygonal/Attributes/Skin/SkinTessellationAttribute.h"
#include "Polygonal/Joints/PlaceholderJoint.h"
#include "Polygonal/Conversion/TessellationToStaticMesh.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/StaticMesh/StaticMeshCheck.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace Ormel::Polygonal {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes payloadOf(const StaticMesh& mesh) {
    Core::Testing::MemoryStream stream;
    Core::Serializer serializer(stream);
    mesh.writeData(serializer);
    return stream.bytes;
}

// Whether one of the triangle's corners sits at the point.
bool uses(const StaticMesh& mesh, const StaticMesh::TriangleIndices& triangle, const Geom::Point3& point) {
    for (std::int32_t index : triangle)
        if (mesh.getVertices()[static_cast<std::size_t>(index)] == point)
            return true;
    return false;
}

class TessellationToStaticMesh : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        tess = new Tessellation();
    }

    // Converts into a fresh mesh and checks the compact form's rules.
    StaticMesh* convert() {
        StaticMesh* mesh = toStaticMesh(*tess);
        EXPECT_EQ(findStaticMeshFault(*mesh), "");
        EXPECT_EQ(Testing::meshFault(*mesh), "");
        return mesh;
    }

    Vertex* vertex(double x, double y, double z) { return Tessellation::createVertex(tess, {x, y, z}); }

    Tessellation* tess = nullptr;
};

TEST_F(TessellationToStaticMesh, CubeWithOneNormalPerFaceGivesFourCopiesOfEachCorner) {
    std::array<Vertex*, 8> v{};
    for (int i = 0; i < 8; ++i)
        v[static_cast<std::size_t>(i)] = vertex(i & 1, (i >> 1) & 1, (i >> 2) & 1);
    // Faces listed outward-facing, each with its normal.
    const std::array<std::array<int, 4>, 6> faces{{{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                                   {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}};
    const std::array<Geom::Point3, 6> normals{{{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}}};
    auto* normalAttribute = new NormalAttribute(tess, "");
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const auto& face = faces[f];
        Polygon* quad = Tessellation::createQuadrangle(tess, v[face[0]], v[face[1]], v[face[2]], v[face[3]]);
        for (std::int32_t i = 0; i < 4; ++i)
            normalAttribute->setCornerValue(quad, i, NormalizedVector3F(normals[f]));
    }
    StaticMesh* mesh = convert();
    EXPECT_EQ(mesh->getVertices().size(), 24u);
    EXPECT_EQ(mesh->getMergedVertexCount(), 8);
    EXPECT_EQ(mesh->getQuadrangles().size(), 6u);
    ASSERT_EQ(mesh->getNormals().size(), 24u);
    ASSERT_EQ(mesh->getDressedPolys().size(), 1u);
    EXPECT_EQ(mesh->getDressedPolys()[0]->quadCount, 6);
    // Each copy names the first copy of its corner: the same position, four
    // copies per corner, each with another normal.
    std::map<std::int32_t, std::set<std::tuple<double, double, double>>> normalsPerCorner;
    for (std::size_t i = 0; i < 24; ++i) {
        const std::int32_t first = mesh->getVertexMerged()[i];
        ASSERT_LE(first, static_cast<std::int32_t>(i));
        EXPECT_EQ(mesh->getVertexMerged()[static_cast<std::size_t>(first)], first);
        EXPECT_EQ(mesh->getVertices()[i], mesh->getVertices()[static_cast<std::size_t>(first)]);
        const Geom::Point3& n = mesh->getNormals()[i];
        normalsPerCorner[first].insert({n.x, n.y, n.z});
    }
    EXPECT_EQ(normalsPerCorner.size(), 8u);
    for (const auto& [first, set] : normalsPerCorner)
        EXPECT_EQ(set.size(), 3u) << "corner " << first;
    // Each quadrangle's corners carry its face's normal.
    for (const auto& quad : mesh->getQuadrangles()) {
        const Geom::Point3& n = mesh->getNormals()[static_cast<std::size_t>(quad[0])];
        for (std::int32_t index : quad)
            EXPECT_EQ(mesh->getNormals()[static_cast<std::size_t>(index)], n);
    }
    EXPECT_EQ(tess->getAttributeCount(), 1); // the indexers' mappings are gone
}

// Two triangles sharing the diagonal a-c; the UVs of the second triangle's
// diagonal ends are moved by `shift` (0: no seam).
TEST_F(TessellationToStaticMesh, CornerValuesSplitVerticesOnlyBeyondTheTolerance) {
    struct Case {
        const char* name;
        double shift;
        std::size_t vertices;
    };
    const Case cases[] = {{"equal values", 0, 4}, {"within 1e-12", 1e-13, 4}, {"a UV seam", 0.5, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tessellation* mesh = new Tessellation();
        Vertex* a = Tessellation::createVertex(mesh, {0, 0, 0});
        Vertex* b = Tessellation::createVertex(mesh, {1, 0, 0});
        Vertex* cc = Tessellation::createVertex(mesh, {1, 1, 0});
        Vertex* d = Tessellation::createVertex(mesh, {0, 1, 0});
        Polygon* first = Tessellation::createTriangle(mesh, a, b, cc);
        Polygon* second = Tessellation::createTriangle(mesh, a, cc, d);
        auto* uv = new TextureCoordinatesAttribute(mesh, "", 0);
        for (Polygon* polygon : {first, second})
            for (std::int32_t i = 0; i < 3; ++i) {
                const Geom::Point3& p = polygon->getVertex(i)->position;
                const bool moved = polygon == second && polygon->getVertex(i) != d;
                uv->setCornerValue(polygon, i, UVCoords(p.x + (moved ? c.shift : 0), p.y));
            }
        StaticMesh* compact = toStaticMesh(*mesh);
        EXPECT_EQ(findStaticMeshFault(*compact), "");
        EXPECT_EQ(compact->getVertices().size(), c.vertices);
        EXPECT_EQ(compact->getMergedVertexCount(), 4);
        // Every array vertex names a first copy at its own position.
        for (std::size_t i = 0; i < compact->getVertices().size(); ++i) {
            const auto first = static_cast<std::size_t>(compact->getVertexMerged()[i]);
            EXPECT_EQ(compact->getVertexMerged()[first], static_cast<std::int32_t>(first));
            EXPECT_EQ(compact->getVertices()[first], compact->getVertices()[i]);
        }
        ASSERT_EQ(compact->getUVChannels(), std::vector<std::int32_t>{0});
        // Every triangle corner reads its own UV back.
        const auto& uvs = compact->getUVArray(0);
        for (std::size_t t = 0; t < 2; ++t)
            for (std::size_t k = 0; k < 3; ++k) {
                const auto index = static_cast<std::size_t>(compact->getTriangles()[t][k]);
                EXPECT_EQ(compact->getVertices()[index].y, uvs[index].y);
            }
    }
}

TEST_F(TessellationToStaticMesh, AFreeEdgeAtAPolygonVertexAddsNoPolygonVertex) {
    Vertex* a = vertex(0, 0, 0);
    Polygon* triangle = Tessellation::createTriangle(tess, a, vertex(1, 0, 0), vertex(0, 1, 0));
    Tessellation::createFreeEdge(tess, a, vertex(-1, -1, 0));
    Tessellation::createFreeVertex(tess, {5, 5, 5});
    ASSERT_NE(triangle, nullptr);
    Testing::CountingReceiver source;
    source.follow(*tess);
    StaticMesh* mesh = convert();
    // The source announces nothing: the conversion only read it.
    EXPECT_EQ(source.changed, 0);
    EXPECT_EQ(mesh->getVertices().size(), 3u);
    EXPECT_EQ(mesh->getMergedVertexCount(), 3);
    EXPECT_EQ(mesh->getLinesVertices().size(), 2u);
    ASSERT_EQ(mesh->getLines().size(), 1u);
    EXPECT_EQ(mesh->getLines()[0].size(), 2u);
    ASSERT_EQ(mesh->getStylizedLines().size(), 1u);
    EXPECT_EQ(mesh->getStylizedLines()[0]->lineCount, 1);
    EXPECT_EQ(mesh->getPoints(), std::vector<Geom::Point3>{Geom::Point3(5, 5, 5)});
}

TEST_F(TessellationToStaticMesh, APolygonInTwoPatchesIsWrittenOnceInTheFirstRange) {
    Vertex* a = vertex(0, 0, 0);
    Vertex* b = vertex(1, 0, 0);
    Vertex* c = vertex(1, 1, 0);
    Polygon* shared = Tessellation::createTriangle(tess, a, b, c);
    Polygon* alone = Tessellation::createTriangle(tess, a, c, vertex(0, 1, 0));
    auto* firstPatch = new IdentifiedPatchAttribute("first", tess);
    auto* secondPatch = new IdentifiedPatchAttribute("second", tess);
    firstPatch->externalId = 11;
    secondPatch->externalId = 22;
    firstPatch->setFlag(shared);
    secondPatch->setFlag(shared);
    secondPatch->setFlag(alone);
    StaticMesh* mesh = convert();
    ASSERT_EQ(mesh->getTriangles().size(), 2u);
    const auto& ranges = mesh->getDressedPolys();
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0]->externalId, 11u);
    EXPECT_EQ(ranges[0]->firstTri, 0);
    EXPECT_EQ(ranges[0]->triCount, 1);
    EXPECT_EQ(ranges[1]->externalId, 22u);
    EXPECT_EQ(ranges[1]->firstTri, 1);
    EXPECT_EQ(ranges[1]->triCount, 1);
    // The first range holds the shared triangle (it uses vertex b).
    EXPECT_TRUE(uses(*mesh, mesh->getTriangles()[0], {1, 0, 0}));
    EXPECT_TRUE(mesh->getAttributes().empty()); // qualifying patches are ranges, not twins
}

TEST_F(TessellationToStaticMesh, APatchWithoutMaterialOrIdentifierTravelsAsATwin) {
    Vertex* a = vertex(0, 0, 0);
    Vertex* c = vertex(1, 1, 0);
    Polygon* flagged = Tessellation::createTriangle(tess, a, vertex(1, 0, 0), c);
    Tessellation::createTriangle(tess, a, c, vertex(0, 1, 0));
    auto* patch = new PatchAttribute("plain", tess);
    patch->setFlag(flagged);
    StaticMesh* mesh = convert();
    ASSERT_EQ(mesh->getAttributes().size(), 1u);
    const StaticMesh::Attr& holder = *mesh->getAttributes()[0];
    EXPECT_EQ(holder.typeCode, PatchAttribute::typeCode);
    ASSERT_NE(holder.storage, nullptr);
    EXPECT_EQ(holder.storage->owner, &holder);
    const auto triangles = holder.storage->getPatchTriangles();
    ASSERT_EQ(triangles.size(), 1u);
    // The flagged triangle is the one that uses (1, 0, 0).
    EXPECT_TRUE(uses(*mesh, mesh->getTriangles()[static_cast<std::size_t>(triangles[0])], {1, 0, 0}));
}

TEST_F(TessellationToStaticMesh, AFailedConversionLeavesTheTargetByteIdentical) {
    StaticMesh target;
    Testing::makeStrip(target, 3);
    const Bytes before = payloadOf(target);
    Tessellation::createTriangle(tess, vertex(0, 0, 0), vertex(1, 0, 0), vertex(0, 1, 0));
    new TextureCoordinatesAttribute(tess, "one", 2);
    new TextureCoordinatesAttribute(tess, "two", 2);
    EXPECT_EQ(Tests::messageOf<ExceptionPolygonal>([&] { target.fromTessellation(*tess); }),
              "channel 2 already used");
    EXPECT_EQ(payloadOf(target), before);
    EXPECT_EQ(target.getChangeLockCount(), 0);
    EXPECT_EQ(tess->getChangeLockCount(), 0);
    EXPECT_EQ(tess->getAttributeCount(), 2); // no index mapping left behind
}

TEST_F(TessellationToStaticMesh, ASkinGivesTheJointsAndEveryVertexItsInfluences) {
    Vertex* a = vertex(0, 0, 0);
    Tessellation::createTriangle(tess, a, vertex(1, 0, 0), vertex(0, 1, 0));
    auto* hip = new PlaceholderJoint();
    auto* knee = new PlaceholderJoint();
    const Geom::Matrix4 shifted = Geom::Matrix4::translation({1, 2, 3});
    auto* skin = new SkinTessellationAttribute(tess, {hip, knee}, {Geom::Matrix4(), shifted});
    auto* record = skin->newDefaultRecord(a);
    record->jointIndices = {1, 0, 0, 0};
    record->weights = Geom::Vector4F{1.0f, 0.0f, 0.0f, 0.0f};
    StaticMesh target;
    target.fromTessellation(*tess);
    EXPECT_EQ(target.getJoints(), (std::vector<IJoint*>{hip, knee}));
    EXPECT_EQ(target.getFollowedJoints().size(), 2u);
    ASSERT_EQ(target.getInverseBindMatricesList().size(), 2u);
    EXPECT_TRUE(target.getInverseBindMatricesList()[1].isEqual(shifted));
    ASSERT_EQ(target.getJointIndices().size(), 3u);
    // a is the only vertex with a record; the others keep the default.
    std::size_t influenced = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const bool isA = target.getVertices()[i] == a->position;
        influenced += isA ? 1 : 0;
        EXPECT_EQ(target.getJointIndices()[i].x, isA ? 1 : 0);
        EXPECT_EQ(target.getJointWeights()[i].w, isA ? 0.0f : 1.0f);
    }
    EXPECT_EQ(influenced, 1u);
}

TEST_F(TessellationToStaticMesh, AnEmptyTessellationEmptiesTheTarget) {
    StaticMesh target;
    Testing::makeStrip(target, 2);
    target.fromTessellation(*tess);
    EXPECT_TRUE(target.getVertices().empty());
    EXPECT_TRUE(target.getTriangles().empty());
    EXPECT_TRUE(target.getDressedPolys().empty());
    EXPECT_TRUE(target.getStylizedLines().empty());
    EXPECT_EQ(target.getMergedVertexCount(), 0);
}

TEST_F(TessellationToStaticMesh, MergeMeshesTakesEditableMeshesOnceEach) {
    Tessellation::createTriangle(tess, vertex(0, 0, 0), vertex(1, 0, 0), vertex(0, 1, 0));
    const std::uint32_t tessId = tess->getId();
    auto* target = new StaticMesh();
    Testing::makeStrip(*target, 2);
    const std::size_t before = target->getTriangles().size();
    Mesh* result = target->mergeMeshes({tess, tess, target});
    EXPECT_EQ(result, target);
    EXPECT_EQ(target->getTriangles().size(), before + 1);
    EXPECT_EQ(findStaticMeshFault(*target), "");
    EXPECT_EQ(Core::getEntity(tessId), nullptr);

    // An editable target is replaced by its compact copy.
    auto* editable = new Tessellation();
    Tessellation::createTriangle(editable, Tessellation::createVertex(editable, {0, 0, 0}),
                                 Tessellation::createVertex(editable, {1, 0, 0}),
                                 Tessellation::createVertex(editable, {0, 1, 0}));
    const std::uint32_t editableId = editable->getId();
    auto* other = new StaticMesh();
    Testing::makeStrip(*other, 1);
    const std::uint32_t otherId = other->getId();
    auto* merged = dynamic_cast<StaticMesh*>(editable->mergeMeshes({other}));
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->getTriangles().size(), 2u);
    EXPECT_EQ(Core::getEntity(editableId), nullptr);
    EXPECT_EQ(Core::getEntity(otherId), nullptr);
    EXPECT_EQ(findStaticMeshFault(*merged), "");
}

} // namespace
} // namespace Ormel::Polygonal
