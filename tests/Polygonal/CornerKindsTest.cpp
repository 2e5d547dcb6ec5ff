// The corner attribute kinds: where their values make a seam, how their
// values follow a transformation and a reversed polygon, how they are
// interpolated inside polygons, and what the kinds are called and matched
// with.

#include "CornerAttributeTestSupport.h"

#include "Geom/Matrix4.h"
#include "Polygonal/Elements/ElementCursors.h"
#include "ErrorMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace Ormel::Polygonal {
namespace {

// Two triangles A = (a, b, c) and B = (a, c, d) on the unit square; they
// share the diagonal a-c and run it in opposite directions.
class SquareFixture : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
        a = Tessellation::createVertex(mesh, {0, 0, 0});
        b = Tessellation::createVertex(mesh, {1, 0, 0});
        c = Tessellation::createVertex(mesh, {1, 1, 0});
        d = Tessellation::createVertex(mesh, {0, 1, 0});
        first = Tessellation::createTriangle(mesh, a, b, c);
        second = Tessellation::createTriangle(mesh, a, c, d);
        diagonal = a->getEdgeTo(c);
    }

    // Each polygon's corners get the UVs of their positions, mapped by `map`.
    template <class Map> void layOut(TextureCoordinatesAttribute& uv, Polygon* polygon, Map map) {
        for (std::int32_t i = 0; i < 3; ++i) {
            const Geom::Point3& p = polygon->getVertex(i)->position;
            uv.setCornerValue(polygon, i, map(p.x, p.y));
        }
    }

    Tessellation* mesh = nullptr;
    Vertex* a = nullptr;
    Vertex* b = nullptr;
    Vertex* c = nullptr;
    Vertex* d = nullptr;
    Triangle* first = nullptr;
    Triangle* second = nullptr;
    Edge* diagonal = nullptr;
};

using CornerSeams = SquareFixture;

TEST_F(CornerSeams, AMirroredUVLayoutIsASeamEvenWhereTheValuesAgree) {
    auto* uv = new TextureCoordinatesAttribute(mesh, "", 0);
    auto identity = [](double x, double y) { return UVCoords(x, y); };
    layOut(*uv, first, identity);
    layOut(*uv, second, identity);
    EXPECT_FALSE(uv->isSeam(diagonal));
    EXPECT_TRUE(uv->isUVCounterClockwise(first));
    // The second triangle folded over the diagonal in UV space: the same
    // values at a and c, its third corner mirrored to the other side.
    uv->setValue(second, d, UVCoords(1, 0));
    EXPECT_EQ(uv->getValue(first, a), uv->getValue(second, a));
    EXPECT_EQ(uv->getValue(first, c), uv->getValue(second, c));
    EXPECT_FALSE(uv->isUVCounterClockwise(second));
    EXPECT_TRUE(uv->isSeam(diagonal));
    // Boundary edges always are.
    EXPECT_TRUE(uv->isSeam(a->getEdgeTo(b)));
    EXPECT_EQ(uv->getSeamEdges().size(), 5u);
}

TEST_F(CornerSeams, UVsOneMillionthApartAreASeam) {
    auto* uv = new TextureCoordinatesAttribute(mesh, "", 0);
    auto identity = [](double x, double y) { return UVCoords(x, y); };
    layOut(*uv, first, identity);
    layOut(*uv, second, identity);
    uv->setValue(second, c, UVCoords(1, 1 + 1e-6));
    EXPECT_TRUE(uv->isSeam(diagonal));
}

TEST_F(CornerSeams, NormalsWithinTheirToleranceAreNoSeamAndTangentsNeverAre) {
    auto* normals = new NormalAttribute(mesh, "");
    auto* tangents = new TangentAttribute(mesh, "");
    for (Polygon* polygon : {static_cast<Polygon*>(first), static_cast<Polygon*>(second)})
        for (std::int32_t i = 0; i < 3; ++i) {
            normals->setCornerValue(polygon, i, NormalizedVector3F(0, 0, 1));
            tangents->setCornerValue(polygon, i, Tangent4F(1, 0, 0, 1));
        }
    normals->setValue(second, a, NormalizedVector3F(0.005, 0, 1));
    EXPECT_FALSE(normals->isSeam(diagonal));
    EXPECT_FALSE(normals->isMultiple(a));
    normals->setValue(second, a, NormalizedVector3F(0.02, 0, 1));
    EXPECT_TRUE(normals->isSeam(diagonal));
    EXPECT_TRUE(normals->isSeam(a->getEdgeTo(b)));

    tangents->setValue(second, a, Tangent4F(0, 1, 0, -1));
    EXPECT_FALSE(tangents->isSeam(diagonal));
    EXPECT_FALSE(tangents->isSeam(a->getEdgeTo(b)));
    EXPECT_TRUE(tangents->getSeamEdges().empty());
}

using CornerTransforms = Testing::MeshSession;

TEST_F(CornerTransforms, ASheardTangentStaysUnitAndOrthogonalToItsNormal) {
    auto* attribute = new TangentAttribute(nullptr, "");
    auto* normalsOwner = new NormalAttribute(nullptr, "");
    Geom::Matrix4 shear;
    shear(0, 1) = 1.5;
    shear(2, 0) = -0.7;
    shear(1, 2) = 0.3;
    // A tangent in the plane of its normal (0.6, 0, 0.8).
    UniquePolyVertexFieldAttribute<Tangent4F> tangent(attribute, Tangent4F(0.8, 0, -0.6, 1));
    UniquePolyVertexFieldAttribute<NormalizedVector3F> normal(normalsOwner, NormalizedVector3F(0.6, 0, 0.8));
    tangent.applyTransform(shear);
    Geom::Matrix4 normalMatrix = shear.inverse();
    normalMatrix.transpose();
    normal.applyTransform(normalMatrix);
    const Geom::Point3 t = tangent.value.direction();
    EXPECT_NEAR(t.length(), 1, 1e-6);
    EXPECT_NEAR(normal.value.toPoint3().length(), 1, 1e-6);
    EXPECT_LT(std::fabs(t.dot(normal.value.toPoint3())), 1e-6);
    EXPECT_EQ(tangent.value.w, 1);

    // A mirror turns the handedness; mirroring back restores it.
    const Geom::Matrix4 mirror = Geom::Matrix4::scaling3(-1, 1, 1);
    tangent.applyTransform(mirror);
    EXPECT_EQ(tangent.value.w, -1);
    tangent.applyTransform(mirror);
    EXPECT_EQ(tangent.value.w, 1);
    attribute->destroyIfRequested(Core::Entity::deletion);
    normalsOwner->destroyIfRequested(Core::Entity::deletion);
}

TEST_F(CornerTransforms, TextureCoordinatesAndColoursDoNotMove) {
    auto* uv = new TextureCoordinatesAttribute(nullptr, "", 0);
    UniquePolyVertexFieldAttribute<UVCoords> record(uv, UVCoords(0.5, 0.25));
    record.applyTransform(Geom::Matrix4::scaling3(3, -2, 1));
    EXPECT_EQ(record.value, UVCoords(0.5, 0.25));
    uv->destroyIfRequested(Core::Entity::deletion);
}

using CornerReversal = SquareFixture;

TEST_F(CornerReversal, ReversingAPolygonTurnsItsNormalsAndHandednessAndTwiceRestoresThem) {
    auto* normals = new NormalAttribute(mesh, "");
    auto* tangents = new TangentAttribute(mesh, "");
    auto* uv = new TextureCoordinatesAttribute(mesh, "", 0);
    for (Polygon* polygon : {static_cast<Polygon*>(first), static_cast<Polygon*>(second)})
        for (std::int32_t i = 0; i < 3; ++i) {
            normals->setCornerValue(polygon, i, NormalizedVector3F(0, 0, 1));
            tangents->setCornerValue(polygon, i, Tangent4F(1, 0, 0, 1));
            uv->setCornerValue(polygon, i, UVCoords(polygon->getVertex(i)->position.x, 0.5));
        }
    first->invertOrientation(true);
    EXPECT_EQ(first->getVertex(1), c);
    for (Vertex* corner : {a, b, c}) {
        EXPECT_EQ(normals->getValue(first, corner).z, -1);
        EXPECT_EQ(tangents->getValue(first, corner).w, -1);
        EXPECT_EQ(tangents->getValue(first, corner).x, 1);
        EXPECT_EQ(uv->getValue(first, corner).getU(), corner->position.x);
    }
    // The neighbour keeps its own.
    EXPECT_EQ(normals->getValue(second, a).z, 1);
    EXPECT_EQ(tangents->getValue(second, c).w, 1);

    first->invertOrientation(true);
    EXPECT_EQ(first->getVertex(1), b);
    for (Vertex* corner : {a, b, c}) {
        EXPECT_EQ(normals->getValue(first, corner).z, 1);
        EXPECT_EQ(tangents->getValue(first, corner).w, 1);
    }
    EXPECT_FALSE(normals->isSeam(diagonal));
}

using CornerInterpolation = SquareFixture;

TEST_F(CornerInterpolation, InsidePolygonsAndAlongEdges) {
    auto* uv = new TextureCoordinatesAttribute(mesh, "", 0);
    // Only the corners of the quadrangle matter below.
    Quadrangle* quadrangle = Tessellation::createQuadrangle(
        mesh, Tessellation::createVertex(mesh, {5, 0, 0}), Tessellation::createVertex(mesh, {6, 0, 0}),
        Tessellation::createVertex(mesh, {6, 1, 0}), Tessellation::createVertex(mesh, {5, 1, 0}));
    const UVCoords corners[4] = {{0, 0}, {0.5, 0}, {0.5, 0.25}, {0, 0.75}};
    for (std::int32_t i = 0; i < 4; ++i)
        uv->setCornerValue(quadrangle, i, corners[i]);
    EXPECT_EQ(uv->interpolate(quadrangle, 1, 1), corners[2]);
    EXPECT_EQ(uv->interpolate(quadrangle, 0, 1), corners[3]);
    EXPECT_EQ(uv->interpolate(quadrangle, 0.5, 0.5), UVCoords(0.25, 0.375));
    EXPECT_EQ(uv->interpolate(quadrangle, 0.25, 0.25), UVCoords(0.125, 0.1875));

    uv->setCornerValue(first, 0, UVCoords(0, 0));
    uv->setCornerValue(first, 1, UVCoords(1, 0));
    uv->setCornerValue(first, 2, UVCoords(1, 1));
    for (const double t : {0.0, 0.25, 1.0}) {
        uv->setInterpolatedValue(uv, first, b, c, t, second, d);
        EXPECT_EQ(uv->getValue(second, d), UVCoords(1, t)) << t;
    }
    EXPECT_EQ(UVCoords::interpolate({0, 0}, {1, 0}, {0, 1}, 0, 1), UVCoords(0, 1));

    // A blend of normals is a unit normal again, halfway between them.
    auto* normals = new NormalAttribute(mesh, "");
    normals->setValue(first, b, NormalizedVector3F(1, 0, 0));
    normals->setValue(first, c, NormalizedVector3F(0, 1, 0));
    normals->setInterpolatedValue(normals, first, b, c, 0.5, second, d);
    const Geom::Point3 halfway = normals->getValue(second, d).toPoint3();
    EXPECT_NEAR(halfway.x, std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(halfway.y, std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(halfway.z, 0, 1e-6);

    // Blended colours keep their translucency.
    auto* colours = new VertexColorAttribute(mesh, "");
    colours->setValue(first, b, CompatibleColor(1, 0, 0, 0.5));
    colours->setValue(first, c, CompatibleColor(0, 0, 1, 0.25));
    colours->setInterpolatedValue(colours, first, b, c, 0.5, second, d);
    EXPECT_EQ(colours->getValue(second, d).a, 0.375);
    EXPECT_EQ(colours->getValue(second, d).r, 0.5);
}

TEST_F(CornerInterpolation, SplittingAnEdgeKeepsTranslucencyAndUnitNormals) {
    auto* colours = new VertexColorAttribute(mesh, "");
    auto* normals = new NormalAttribute(mesh, "");
    for (Polygon* polygon : {static_cast<Polygon*>(first), static_cast<Polygon*>(second)})
        for (std::int32_t i = 0; i < 3; ++i) {
            const Geom::Point3& p = polygon->getVertex(i)->position;
            colours->setCornerValue(polygon, i, CompatibleColor(p.x, p.y, 0, 0.5));
            normals->setCornerValue(polygon, i, NormalizedVector3F(p.x, 0, 1 - p.x));
        }
    // The diagonal a-c at its middle: the new corners lie at (0.5, 0.5).
    Vertex* middle = diagonal->split(0.5, nullptr, false);
    std::int32_t corners = 0;
    for (Polygon* polygon = mesh->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
            EXPECT_EQ(colours->getCornerValue(polygon, i).a, 0.5);
        bool touches = false;
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
            touches = touches || polygon->getVertex(i) == middle;
        if (!touches)
            continue;
        ++corners;
        const CompatibleColor colour = colours->getValue(polygon, middle);
        EXPECT_EQ(colour.r, 0.5);
        EXPECT_EQ(colour.g, 0.5);
        // Halfway between (0, 0, 1) and (1, 0, 0), of unit length.
        const Geom::Point3 n = normals->getValue(polygon, middle).toPoint3();
        EXPECT_NEAR(n.x, std::sqrt(0.5), 1e-6);
        EXPECT_NEAR(n.z, std::sqrt(0.5), 1e-6);
    }
    EXPECT_EQ(corners, 4);
}

TEST(UVCoordsArithmetic, ComparesBelowFloatResolutionAndInterpolatesItsCorners) {
    const UVCoords value(0.3, 0.7);
    UVCoords nextBit = value;
    nextBit.u = std::nextafter(value.u, 1.0f);
    EXPECT_NE(value, nextBit);
    EXPECT_EQ(value, UVCoords(0.3, 0.7));
    EXPECT_EQ(UVCoords(1, 2) * 0.5 + UVCoords(0.5, 0), UVCoords(1, 1));
    EXPECT_EQ(UVCoords(1, 2) / 4, UVCoords(0.25, 0.5));
    EXPECT_DOUBLE_EQ(UVCoords(0, 0).distance(UVCoords(3, 4)), 5);
    const UVCoords c0(0.1, 0.2);
    const UVCoords c1(0.5, 0.2);
    const UVCoords c2(0.1, 0.9);
    EXPECT_EQ(UVCoords::interpolate(c0, c1, c2, 0, 0), c0);
    EXPECT_EQ(UVCoords::interpolate(c0, c1, c2, 1, 0), c1);
    EXPECT_EQ(UVCoords::interpolate(c0, c1, c2, 0, 1), c2);
}

using CornerKindNames = SquareFixture;

TEST_F(CornerKindNames, NamesChannelsAndCompatibility) {
    auto* normals = new NormalAttribute(mesh, "");
    EXPECT_EQ(normals->getName(), "Normal");
    auto* smooth = new NormalAttribute(mesh, "Smooth");
    EXPECT_EQ(smooth->getName(), "Smooth");
    EXPECT_EQ((new TangentAttribute(mesh, ""))->getName(), "Tangent");
    EXPECT_EQ((new VertexColorAttribute(mesh, ""))->getName(), "VertexColor");
    auto* channel0 = new TextureCoordinatesAttribute(mesh, "", 0);
    auto* channel1 = new TextureCoordinatesAttribute(mesh, "Lightmap", 1);
    EXPECT_EQ(channel0->getName(), "TexCoord");
    EXPECT_FALSE(channel0->isCompatibleWith(channel1));
    EXPECT_FALSE(channel0->isCompatibleWith(normals));
    EXPECT_TRUE(channel0->isCompatibleWith(new TextureCoordinatesAttribute(mesh, "Other", 0)));
    // The kind test climbs the whole chain.
    for (std::int32_t code : {4036, 4034, 4033, 4031, 4024, 4010, 4009, 1})
        EXPECT_TRUE(normals->isKindOf(code)) << code;
    EXPECT_FALSE(normals->isKindOf(4035));
    // The newest attribute comes first in the list.
    EXPECT_EQ(mesh->findAttributeOfExactType(TypeCode::NormalAttribute), smooth);
    EXPECT_TRUE(mesh->hasNormals());
    EXPECT_TRUE(mesh->hasUVChannel(1));
    EXPECT_FALSE(mesh->hasUVChannel(2));

    auto* other = new Tessellation();
    channel1->setValue(first, a, UVCoords(0.5, 0.5));
    auto* copy = dynamic_cast<TextureCoordinatesAttribute*>(channel1->createEmptyCopy(other));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getChannel(), 1);
    EXPECT_EQ(copy->getName(), "Lightmap");
    EXPECT_EQ(copy->getTessellation(), other);
    EXPECT_EQ(channel1->getValue(first, a), UVCoords(0.5, 0.5));
    EXPECT_EQ(Tests::messageOf([&] { first->tangentAt(0.2, 0.2); }), Tests::NO_EXCEPTION);
    EXPECT_EQ(Tests::messageOf([&] { first->binormalAt(0.2, 0.2); }), "the tessellation needs binormals attribute");
}

TEST_F(CornerKindNames, TangentsInterpolateWithCornerZerosHandedness) {
    EXPECT_EQ(Tests::messageOf([&] { first->tangentAt(0.2, 0.2); }), "the tessellation needs tangent attribute");
    auto* tangents = new TangentAttribute(mesh, "");
    tangents->setCornerValue(first, 0, Tangent4F(1, 0, 0, 1));
    tangents->setCornerValue(first, 1, Tangent4F(0, 1, 0, -1));
    tangents->setCornerValue(first, 2, Tangent4F(0, 0, 1, -1));
    const Geom::Point4 at = first->tangentAt(0.25, 0.5);
    EXPECT_DOUBLE_EQ(at.x, 0.25);
    EXPECT_DOUBLE_EQ(at.y, 0.25);
    EXPECT_DOUBLE_EQ(at.z, 0.5);
    EXPECT_EQ(at.w, 1);
}

using ElementCursors = Testing::MeshSession;

TEST_F(ElementCursors, WalkVerticesBothWaysAndPairLineEnds) {
    auto* mesh = new Tessellation();
    Vertex* a = Tessellation::createVertex(mesh, {0, 0, 0});
    Vertex* b = Tessellation::createVertex(mesh, {1, 0, 0});
    Vertex* c = Tessellation::createVertex(mesh, {0, 1, 0});
    Triangle* triangle = Tessellation::createTriangle(mesh, a, b, c);
    std::vector<Vertex*> backwards;
    for (Vertex* vertex : ElementVertexRange(triangle, false))
        backwards.push_back(vertex);
    EXPECT_EQ(backwards, (std::vector<Vertex*>{c, b, a}));
    std::vector<Vertex*> forwards;
    for (Vertex* vertex : ElementVertexRange(triangle))
        forwards.push_back(vertex);
    EXPECT_EQ(forwards, (std::vector<Vertex*>{a, b, c}));
    EXPECT_EQ(nextInList(triangle), nullptr);

    SegmentEndPair pair;
    EXPECT_EQ(pair.first(), -1);
    pair.add(7);
    pair.add(3);
    EXPECT_EQ(pair.first(), 7);
    EXPECT_EQ(pair.second(), 3);
    EXPECT_EQ(Tests::messageOf([&] { pair.add(1); }), "Should not happen");
}

// A vertex at the centre of a regular fan of six triangles, lifted by
// `height` (0: flat).
class FanCurvature : public Testing::MeshSession {
protected:
    Vertex* fan(double height, bool closed) {
        mesh = new Tessellation();
        Vertex* centre = Tessellation::createVertex(mesh, {0, 0, height});
        std::vector<Vertex*> rim;
        for (int i = 0; i < 6; ++i)
            rim.push_back(Tessellation::createVertex(
                mesh, {std::cos(i * std::numbers::pi / 3), std::sin(i * std::numbers::pi / 3), 0}));
        for (int i = 0; i < (closed ? 6 : 5); ++i)
            Tessellation::createTriangle(mesh, centre, rim[static_cast<std::size_t>(i)],
                                         rim[static_cast<std::size_t>((i + 1) % 6)]);
        return centre;
    }
    Tessellation* mesh = nullptr;
};

TEST_F(FanCurvature, AFlatVertexHasNoCurvatureAndAPeakHasSome) {
    Vertex* flat = fan(0, true);
    Geom::Point3 normal;
    double k1 = 1;
    double k2 = 1;
    flat->computeCurvature(normal, &k1, &k2, nullptr, nullptr);
    EXPECT_NEAR(k1, 0, 1e-9);
    EXPECT_NEAR(k2, 0, 1e-9);
    EXPECT_NEAR(std::fabs(normal.z), 1, 1e-9);
    const std::vector<Edge*> edges = flat->getOrderedEdges();
    double deviation = 1;
    EXPECT_NEAR(flat->approximateCurvature(edges[0], edges[3], &deviation, nullptr), 0, 1e-9);

    Vertex* peak = fan(0.5, true);
    peak->computeCurvature(normal, &k1, &k2, nullptr, nullptr);
    EXPECT_GT(std::fabs(k1), 0.1);
    EXPECT_GT(std::fabs(k2), 0.1);
}

TEST_F(FanCurvature, OnlySurfaceVerticesAnswer) {
    Vertex* open = fan(0, false);
    const std::vector<Edge*> edges = open->getOrderedEdges();
    EXPECT_EQ(Tests::messageOf([&] { open->approximateCurvature(edges[0], edges[2], nullptr, nullptr); }),
              "cannot get curvature approximation on a non-surface vertex");
    Geom::Point3 normal;
    EXPECT_EQ(Tests::messageOf([&] { open->computeCurvature(normal, nullptr, nullptr, nullptr, nullptr); }),
              Tests::NO_EXCEPTION);
    Vertex* closed = fan(0, true);
    EXPECT_EQ(Tests::messageOf([&] { closed->approximateCurvature(edges[0], edges[1], nullptr, nullptr); }),
              "invalid edges");
    Vertex* lone = Tessellation::createVertex(mesh, {9, 9, 9});
    EXPECT_EQ(Tests::messageOf([&] { lone->computeCurvature(normal, nullptr, nullptr, nullptr, nullptr); }),
              "cannot compute curvature on a non-manifold vertex");
}

} // namespace
} // namespace Ormel::Polygonal
