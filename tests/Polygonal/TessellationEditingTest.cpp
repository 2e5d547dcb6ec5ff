// Whole-mesh edits of a tessellation: transformation of positions and
// corner directions, absorbing another tessellation, patch regrouping,
// non-manifold separation, taking elements out, clearing marks.

#include "PolygonalTestSupport.h"
#include "TessellationTestSupport.h"

#include "ErrorMessages.h"
#include "Geom/Matrix4.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/Fields/EdgeFlagKinds.h"
#include "Polygonal/Attributes/Patches/MaterialPatches.h"
#include "Polygonal/Attributes/Patches/PatchAttribute.h"
#include "Polygonal/Attributes/Skin/SkinTessellationAttribute.h"
#include "Polygonal/Joints/PlaceholderJoint.h"
#include "Polygonal/ExceptionPolygonal.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace Ormel::Polygonal {
namespace {

using Geom::Point3;

Point3 unit(const Point3& p) {
    return p * (1.0 / p.length());
}

class TessellationEditingTest : public Testing::MeshSession {
protected:
    void TearDown() override {
        for (Tessellation* mesh : meshes)
            mesh->destroyIfRequested(Core::Entity::deletion);
        MeshSession::TearDown();
    }
    Tessellation* newMesh() { return meshes.emplace_back(new Tessellation()); }
    Triangle* triangle(Tessellation* mesh, Point3 a, Point3 b, Point3 c) {
        return Tessellation::createTriangle(mesh, Tessellation::createVertex(mesh, a),
                                            Tessellation::createVertex(mesh, b), Tessellation::createVertex(mesh, c));
    }
    std::vector<Tessellation*> meshes;
};

// A sloped triangle whose corners carry its face normal and the tangent
// along its first edge (w = 1).
struct FramedTriangle {
    Triangle* triangle;
    NormalAttribute* normals;
    TangentAttribute* tangents;
};

FramedTriangle framedTriangle(Tessellation* mesh, Triangle* triangle) {
    auto* normals = new NormalAttribute(mesh, "");
    auto* tangents = new TangentAttribute(mesh, "");
    const Point3 a = triangle->getVertex(0)->position;
    const Point3 b = triangle->getVertex(1)->position;
    const Point3 c = triangle->getVertex(2)->position;
    const Point3 n = unit((b - a).cross(c - a));
    const Point3 t = unit(b - a);
    for (std::int32_t i = 0; i < 3; ++i) {
        normals->setCornerValue(triangle, i, NormalizedVector3F(n));
        tangents->setCornerValue(triangle, i, Tangent4F(t.x, t.y, t.z, 1));
    }
    return {triangle, normals, tangents};
}

TEST_F(TessellationEditingTest, ShearKeepsNormalsOnTheSurfaceAndTangentsInIt) {
    Tessellation* mesh = newMesh();
    FramedTriangle framed = framedTriangle(mesh, triangle(mesh, {0, 0, 0}, {1, 0, 0.5}, {0, 1, 0.2}));
    Geom::Matrix4 shear;
    shear(0, 1) = 0.8;
    shear(0, 2) = 0.3;
    shear(1, 2) = -0.6;
    mesh->applyTransform(shear);

    Triangle* t = framed.triangle;
    const Point3 a = t->getVertex(0)->position;
    const Point3 b = t->getVertex(1)->position;
    const Point3 c = t->getVertex(2)->position;
    EXPECT_GT((b - Point3{1, 0, 0.5}).length(), 0.1);
    const Point3 faceNormal = unit((b - a).cross(c - a));
    const Point3 edgeDirection = unit(b - a);
    for (std::int32_t i = 0; i < 3; ++i) {
        const Point3 n = framed.normals->getCornerValue(t, i).toPoint3();
        const Point3 tangent = framed.tangents->getCornerValue(t, i).direction();
        EXPECT_NEAR(std::fabs(n.dot(tangent)), 0, 1e-6) << "corner " << i;
        EXPECT_NEAR(n.dot(faceNormal), 1, 1e-6) << "corner " << i;
        EXPECT_NEAR(tangent.dot(edgeDirection), 1, 1e-6) << "corner " << i;
        EXPECT_EQ(framed.tangents->getCornerValue(t, i).w, 1);
    }
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

TEST_F(TessellationEditingTest, MirrorReversesWindingAndHandedness) {
    Tessellation* mesh = newMesh();
    FramedTriangle framed = framedTriangle(mesh, triangle(mesh, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    Vertex* a = framed.triangle->getVertex(0);
    Vertex* b = framed.triangle->getVertex(1);
    Vertex* c = framed.triangle->getVertex(2);
    mesh->applyTransform(Geom::Matrix4::scaling3(-1, 1, 1));

    Triangle* t = framed.triangle;
    EXPECT_EQ(t->getVertex(0), a);
    EXPECT_EQ(t->getVertex(1), c);
    EXPECT_EQ(t->getVertex(2), b);
    EXPECT_EQ(b->position, (Point3{-1, 0, 0}));
    // The reversed corners face +z again, and so does the stored normal.
    EXPECT_NEAR(t->computeNormal().z, 1, 1e-12);
    for (std::int32_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(framed.normals->getCornerValue(t, i).z, 1, 1e-6);
        const Tangent4F tangent = framed.tangents->getCornerValue(t, i);
        EXPECT_NEAR(tangent.x, -1, 1e-6);
        EXPECT_EQ(tangent.w, -1);
    }
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

// The target holds a triangle and UVs on channel 0; the source a quadrangle
// and a triangle sharing an edge, UVs on `channel`, a free edge and a free
// vertex.
struct AbsorbCase {
    std::int32_t channel;
    std::int32_t uvAttributesAfter;
};

class AbsorbTest : public TessellationEditingTest, public ::testing::WithParamInterface<AbsorbCase> {};

TEST_P(AbsorbTest, EveryElementMovesOnceWithItsValues) {
    Tessellation* target = newMesh();
    Tessellation* source = newMesh();
    Triangle* own = triangle(target, {0, 0, 5}, {1, 0, 5}, {0, 1, 5});
    auto* targetUVs = new TextureCoordinatesAttribute(target, "", 0);
    for (std::int32_t i = 0; i < 3; ++i)
        targetUVs->setCornerValue(own, i, UVCoords(i, 0));

    Vertex* v[5];
    for (int i = 0; i < 5; ++i)
        v[i] = Tessellation::createVertex(source, {double(i % 3), double(i / 3), 0});
    Quadrangle* quad = Tessellation::createQuadrangle(source, v[0], v[1], v[4], v[3]);
    Triangle* tri = Tessellation::createTriangle(source, v[1], v[2], v[4]);
    Vertex* lineEnd = Tessellation::createVertex(source, {9, 9, 9});
    Tessellation::createFreeEdge(source, v[2], lineEnd);
    Tessellation::createFreeVertex(source, {7, 7, 7});
    auto* sourceUVs = new TextureCoordinatesAttribute(source, "", GetParam().channel);
    for (std::int32_t i = 0; i < 4; ++i)
        sourceUVs->setCornerValue(quad, i, UVCoords(0.5, i));
    for (std::int32_t i = 0; i < 3; ++i)
        sourceUVs->setCornerValue(tri, i, UVCoords(0.25, i));

    const std::vector<Polygon*> sourceOrder = source->getPolygonVector();
    target->absorb(source);

    EXPECT_EQ(Testing::checkTessellation(*target), "");
    EXPECT_EQ(target->triangleCount(), 2);
    EXPECT_EQ(target->quadrangleCount(), 1);
    EXPECT_EQ(target->vertexCount(), 9);
    EXPECT_EQ(target->edgeCount(), 3 + 6);
    EXPECT_EQ(target->lineSegmentCount(), 1);
    EXPECT_EQ(target->freeVertexCount(), 1);
    std::vector<Polygon*> order = target->getPolygonVector();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], own);
    EXPECT_EQ(order[1], sourceOrder[0]);
    EXPECT_EQ(order[2], sourceOrder[1]);

    EXPECT_EQ(source->triangleCount() + source->quadrangleCount() + source->vertexCount() + source->edgeCount() +
                  source->lineSegmentCount() + source->freeVertexCount() + source->getAttributeCount(),
              0);
    EXPECT_TRUE(source->getPolygons().empty());

    const auto uvAttributes = target->getTextureCoordinatesAttributes();
    EXPECT_EQ(static_cast<std::int32_t>(uvAttributes.size()), GetParam().uvAttributesAfter);
    TextureCoordinatesAttribute* moved = target->getTextureCoordinatesAttribute(GetParam().channel);
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, sourceUVs);
    for (std::int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(moved->getCornerValue(quad, i), UVCoords(0.5, i));
    for (std::int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(moved->getCornerValue(tri, i), UVCoords(0.25, i));
        EXPECT_EQ(targetUVs->getCornerValue(own, i), UVCoords(i, 0));
    }

    // The emptied source goes without touching what the target now lists.
    source->destroyIfRequested(Core::Entity::deletion);
    meshes.pop_back();
    EXPECT_EQ(Testing::checkTessellation(*target), "");
    EXPECT_EQ(moved->getCornerValue(quad, 2), UVCoords(0.5, 2));
}

INSTANTIATE_TEST_SUITE_P(Channels, AbsorbTest,
                         ::testing::Values(AbsorbCase{0, 1}, // the same channel: one attribute
                                           AbsorbCase{1, 2})); // another: a new attribute for it

// A polygon of the source that runs along a free edge and has a free
// vertex for a corner: both become ordinary elements of the target; with
// keepLineCopies the line stays as a copy between new vertices.
TEST_F(TessellationEditingTest, AbsorbTurnsFreeElementsUnderPolygonsIntoOrdinaryOnes) {
    Tessellation* target = newMesh();
    Tessellation* source = newMesh();
    auto* converted = new LinesOfInterestAttribute("", target);
    Vertex* a = Tessellation::createVertex(source, {0, 0, 0});
    Vertex* b = Tessellation::createVertex(source, {1, 0, 0});
    FreeVertex* c = Tessellation::createFreeVertex(source, {0, 1, 0});
    FreeEdge* line = Tessellation::createFreeEdge(source, a, b);
    Triangle* t = Tessellation::createTriangle(source, a, b, c);
    ASSERT_EQ(t->getEdge(0), line);
    std::map<Vertex*, Vertex*> copies;

    target->absorb(source, true, converted, &copies);

    EXPECT_EQ(Testing::checkTessellation(*target), "");
    EXPECT_EQ(target->triangleCount(), 1);
    EXPECT_FALSE(t->getEdge(0)->isFree());
    EXPECT_FALSE(t->getVertex(2)->isFree());
    EXPECT_EQ(t->getVertex(2)->position, (Point3{0, 1, 0}));
    EXPECT_TRUE(converted->isFlagged(t->getEdge(0)));
    EXPECT_EQ(target->freeVertexCount(), 0);
    ASSERT_EQ(target->lineSegmentCount(), 1);
    FreeEdge* copy = target->getFreeEdges().first();
    EXPECT_EQ(copy->getFirstVertex(), copies.at(a));
    EXPECT_EQ(copy->getSecondVertex(), copies.at(b));
    EXPECT_NE(copy->getFirstVertex(), a);
    EXPECT_EQ(target->vertexCount(), 5);
    source->destroyIfRequested(Core::Entity::deletion);
    meshes.pop_back();
    EXPECT_EQ(Testing::checkTessellation(*target), "");
}

// Two skinned meshes sharing the joint J: the target keeps one skin whose
// joints are its own followed by the source's it lacks (J again only when
// the source binds it with another matrix); moved influences point to the
// merged list.
struct SkinCase {
    double sourceOffsetOfJ;
    std::size_t jointsAfter;
    std::uint32_t indexOfSourceJ;
};

class AbsorbSkinTest : public TessellationEditingTest, public ::testing::WithParamInterface<SkinCase> {};

TEST_P(AbsorbSkinTest, SharedJointIsListedOnceAndIndicesFollow) {
    Tessellation* target = newMesh();
    Tessellation* source = newMesh();
    auto* j = new PlaceholderJoint();
    auto* k = new PlaceholderJoint();
    const Geom::Matrix4 identity;
    const Geom::Matrix4 other = Geom::Matrix4::translation({0, 0, 2});
    const Geom::Matrix4 jInSource = Geom::Matrix4::translation({GetParam().sourceOffsetOfJ, 0, 0});
    auto* targetSkin = new SkinTessellationAttribute(target, {j}, {identity});
    auto* sourceSkin = new SkinTessellationAttribute(source, {k, j}, {other, jInSource});
    Triangle* own = triangle(target, {0, 0, 5}, {1, 0, 5}, {0, 1, 5});
    Triangle* moved = triangle(source, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    for (std::int32_t i = 0; i < 3; ++i)
        targetSkin->newDefaultRecord(own->getVertex(i))->jointIndices = {0, 0, 0, 0};
    sourceSkin->newDefaultRecord(moved->getVertex(0))->jointIndices = {1, 0, 0, 0};
    sourceSkin->newDefaultRecord(moved->getVertex(1))->jointIndices = {0, 0, 0, 0};
    sourceSkin->newDefaultRecord(moved->getVertex(2))->jointIndices = {1, 0, 1, 0};

    target->absorb(source);

    EXPECT_EQ(Testing::checkTessellation(*target), "");
    ASSERT_EQ(target->getAttributesOfType(TypeCode::SkinTessellationAttribute).size(), 1u);
    const std::vector<IJoint*>& joints = targetSkin->getJoints();
    ASSERT_EQ(joints.size(), GetParam().jointsAfter);
    EXPECT_EQ(joints[0], j);
    EXPECT_EQ(joints[1], k);
    for (int e = 0; e < 16; ++e)
        EXPECT_EQ(targetSkin->getInverseBindMatrices()[1].m[e], other.m[e]);
    const std::uint32_t jIndex = GetParam().indexOfSourceJ;
    using Indices = std::array<std::uint32_t, 4>;
    EXPECT_EQ(targetSkin->getJointRecord(moved->getVertex(0))->jointIndices, (Indices{jIndex, 1, 1, 1}));
    EXPECT_EQ(targetSkin->getJointRecord(moved->getVertex(1))->jointIndices, (Indices{1, 1, 1, 1}));
    EXPECT_EQ(targetSkin->getJointRecord(moved->getVertex(2))->jointIndices, (Indices{jIndex, 1, jIndex, 1}));
    EXPECT_EQ(targetSkin->getJointRecord(own->getVertex(0))->jointIndices, (Indices{0, 0, 0, 0}));
    source->destroyIfRequested(Core::Entity::deletion);
    meshes.pop_back();
    EXPECT_EQ(targetSkin->getJointRecord(moved->getVertex(2))->jointIndices, (Indices{jIndex, 1, jIndex, 1}));
}

INSTANTIATE_TEST_SUITE_P(Matrices, AbsorbSkinTest,
                         ::testing::Values(SkinCase{0, 2, 0},      // the same binding: J once
                                           SkinCase{0.5, 3, 2})); // another: J appended again

TEST_F(TessellationEditingTest, AbsorbingItselfChangesNothing) {
    Tessellation* mesh = newMesh();
    triangle(mesh, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    Testing::CountingReceiver receiver;
    receiver.follow(*mesh);
    mesh->absorb(mesh);
    EXPECT_EQ(receiver.changed, 0);
    EXPECT_EQ(mesh->triangleCount(), 1);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

// Normals that refuse to be copied: the absorb fails while matching.
class UncopiableNormals : public NormalAttribute {
public:
    using NormalAttribute::NormalAttribute;
    TessellationAttribute* createEmptyCopy(Tessellation*) const override {
        throw ExceptionPolygonal("no copy", "", "", 0);
    }
};

TEST_F(TessellationEditingTest, AbsorbPassesAFailureOnWithBothLocksGivenBack) {
    Tessellation* target = newMesh();
    Tessellation* source = newMesh();
    triangle(target, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    triangle(source, {0, 0, 1}, {1, 0, 1}, {0, 1, 1});
    new UncopiableNormals(source, "");
    EXPECT_EQ(Tests::messageOf<ExceptionPolygonal>([&] { target->absorb(source); }), "no copy");
    EXPECT_EQ(target->getChangeLockCount(), 0);
    EXPECT_EQ(source->getChangeLockCount(), 0);
    EXPECT_EQ(Testing::checkTessellation(*target), "");
    EXPECT_EQ(Testing::checkTessellation(*source), "");
}

TEST_F(TessellationEditingTest, RemoveFreeElementRefusesElementsTheMeshDoesNotList) {
    Tessellation* mesh = newMesh();
    Tessellation* other = newMesh();
    Triangle* t = triangle(mesh, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    EXPECT_EQ(Tests::messageOf<ExceptionPolygonal>([&] { mesh->removeFreeElement(t->getVertex(0)); }),
              "only free vertices can be removed from tessellation");
    EXPECT_EQ(Tests::messageOf<ExceptionPolygonal>([&] { mesh->removeFreeElement(t->getEdge(0)); }),
              "only free edges can be removed from tessellation");
    EXPECT_EQ(Tests::messageOf<ExceptionPolygonal>([&] { mesh->removeFreeElement(nullptr); }),
              "invalid argument");

    FreeVertex* point = Tessellation::createFreeVertex(other, {3, 3, 3});
    mesh->removeFreeElement(point);
    EXPECT_EQ(other->freeVertexCount(), 1);
    other->removeFreeElement(point);
    EXPECT_EQ(other->freeVertexCount(), 0);
    EXPECT_EQ(point->getOwnMesh(), nullptr);
    point->destroyIfRequested(Core::Entity::deletion);

    mesh->removeFreeElement(t);
    EXPECT_EQ(mesh->triangleCount(), 0);
    EXPECT_EQ(mesh->vertexCount(), 0);
    EXPECT_EQ(t->getOwnMesh(), nullptr);
    t->destroyWithSubElements();
}

TEST_F(TessellationEditingTest, PatchesBecomeOneColouredPatchPerMaterial) {
    Tessellation* mesh = newMesh();
    Triangle* first = triangle(mesh, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    Triangle* second = triangle(mesh, {0, 0, 1}, {1, 0, 1}, {0, 1, 1});
    Triangle* third = triangle(mesh, {0, 0, 2}, {1, 0, 2}, {0, 1, 2});
    auto* plain = new PatchAttribute("", mesh);
    plain->setFlag(first);
    plain->setFlag(third);
    auto* coloured = new ColoredPatchAttribute("", mesh, nullptr, 4);
    coloured->setFlag(first);
    auto* cad = new CADPatchAttribute("", mesh);
    cad->setFlag(second);

    mesh->convertPatchesToColoredPatches();

    const std::vector<TessellationAttribute*> patches = mesh->getAttributesOfType(TypeCode::PatchAttribute);
    ASSERT_EQ(patches.size(), 1u);
    auto* result = dynamic_cast<ColoredPatchAttribute*>(patches[0]);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getName(), "ColoredPatch");
    EXPECT_TRUE(result->isFlagged(first));
    EXPECT_TRUE(result->isFlagged(second));
    EXPECT_FALSE(result->isFlagged(third));
}

TEST_F(TessellationEditingTest, PatchesWithoutMaterialsLeaveNoPatch) {
    Tessellation* mesh = newMesh();
    Triangle* t = triangle(mesh, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    (new PatchAttribute("", mesh))->setFlag(t);
    (new PatchAttribute("Other", mesh))->setFlag(t);
    new PatchAttribute("Empty", mesh);
    mesh->convertPatchesToColoredPatches();
    EXPECT_TRUE(mesh->getAttributesOfType(TypeCode::PatchAttribute).empty());
}

TEST_F(TessellationEditingTest, NonManifoldEdgesAreSeparatedAndQuadranglesSplit) {
    Tessellation* mesh = newMesh();
    Vertex* a = Tessellation::createVertex(mesh, {0, 0, 0});
    Vertex* b = Tessellation::createVertex(mesh, {1, 0, 0});
    Tessellation::createTriangle(mesh, a, b, Tessellation::createVertex(mesh, {0, 1, 0}));
    Tessellation::createTriangle(mesh, b, a, Tessellation::createVertex(mesh, {0, -1, 0}));
    Tessellation::createTriangle(mesh, a, b, Tessellation::createVertex(mesh, {0, 0, 1}));
    Tessellation::createQuadrangle(mesh, Tessellation::createVertex(mesh, {5, 0, 0}),
                                   Tessellation::createVertex(mesh, {6, 0, 0}),
                                   Tessellation::createVertex(mesh, {6, 1, 0}),
                                   Tessellation::createVertex(mesh, {5, 1, 0}));
    mesh->separateNonManifoldEdges();
    const TopologyCategoryMask nonManifold{TopologyDimensionMask::FACE, TopologyConnectivityMask::NONMANIFOLD};
    EXPECT_TRUE(mesh->getEdges(nonManifold).empty());
    mesh->triangulateQuadrangles();
    EXPECT_EQ(mesh->quadrangleCount(), 0);
    EXPECT_EQ(mesh->triangleCount(), 5);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

// A fan of four triangles around a centre whose edges were made out of
// turning order: after sorting, each polygon leaving along edge k enters
// along edge k + 1. A non-manifold vertex cannot be sorted.
TEST_F(TessellationEditingTest, IncidentEdgesAreSortedInTurningOrder) {
    Tessellation* mesh = newMesh();
    Vertex* centre = Tessellation::createVertex(mesh, {0, 0, 0});
    Vertex* ring[4];
    const Point3 places[4] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    for (int i = 0; i < 4; ++i)
        ring[i] = Tessellation::createVertex(mesh, places[i]);
    for (int i : {0, 2, 1, 3})
        Tessellation::createTriangle(mesh, centre, ring[i], ring[(i + 1) % 4]);
    EXPECT_TRUE(mesh->sortIncidentEdgesOfAllVertices());
    const std::vector<Element*> edges = centre->getIncidentElementVector();
    ASSERT_EQ(edges.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_NE(static_cast<Edge*>(edges[k])->getPolygonSharedWith(static_cast<Edge*>(edges[(k + 1) % 4])),
                  nullptr)
            << k;
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");

    Tessellation::createTriangle(mesh, centre, ring[0], Tessellation::createVertex(mesh, {0, 0, 1}));
    EXPECT_FALSE(mesh->sortIncidentEdgesOfAllVertices());
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

TEST_F(TessellationEditingTest, MarkClearingTouchesOnlyTheChosenKinds) {
    Tessellation* mesh = newMesh();
    Triangle* t = triangle(mesh, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    FreeVertex* point = Tessellation::createFreeVertex(mesh, {3, 3, 3});
    auto markAll = [&](std::uint8_t flag) {
        t->setProcessFlag(flag);
        point->setProcessFlag(flag);
        for (std::int32_t i = 0; i < 3; ++i) {
            t->getEdge(i)->setProcessFlag(flag);
            t->getVertex(i)->setProcessFlag(flag);
        }
    };
    markAll(Element::ProcessMark1);
    markAll(Element::ProcessMark3);
    mesh->clearProcessMarks(false, true, false, false, false);
    EXPECT_TRUE(t->hasProcessFlag(Element::ProcessMark1));
    EXPECT_FALSE(t->getEdge(1)->hasProcessFlag(Element::ProcessMark1));
    EXPECT_TRUE(t->getVertex(1)->hasProcessFlag(Element::ProcessMark1));
    EXPECT_TRUE(point->hasProcessFlag(Element::ProcessMark1));
    mesh->clearProcessMarks(true, false, true, false, false);
    mesh->clearProcess3Marks(true, true, true, true, true);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

} // namespace
} // namespace Ormel::Polygonal
