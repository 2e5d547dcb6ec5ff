// The skins a decimation measures against: samples of positions (vertices,
// feature edges, polygon centroids), shared reference-counted records, and
// the deviation of normal and texture-coordinate samples.

#include "DecimationTestSupport.h"
#include "PolygonalTestSupport.h"
#include "TessellationTestSupport.h"

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/GeometricSkin/GeometricSkinAttribute.h"
#include "Polygonal/Attributes/GeometricSkin/PolyVertexFieldSkinAttribute.h"
#include "Polygonal/Module/OrmelPolygonal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Ormel::Polygonal {
namespace {

using Testing::errorOf;
using GeometricSkinRecord = GeometricSkinAttribute::GeometricSkinElementAttribute;

class GeometricSkins : public Testing::MeshSession {
protected:
    void SetUp() override {
        Testing::MeshSession::SetUp();
        mesh = new Tessellation();
    }

    static std::vector<Geom::Point3> samplesOf(const Element& element) {
        std::vector<Geom::Point3> points;
        for (auto* record : GeometricSkinAttribute::collectRecords(element))
            points.push_back(record->point);
        return points;
    }

    Tessellation* mesh = nullptr;
};

TEST_F(GeometricSkins, SampleVerticesFeatureEdgesAndPolygonCentroids) {
    Vertex* a = Tessellation::createVertex(mesh, {0, 0, 0});
    Vertex* b = Tessellation::createVertex(mesh, {2, 0, 0});
    Vertex* c = Tessellation::createVertex(mesh, {2, 2, 0});
    Vertex* d = Tessellation::createVertex(mesh, {0, 2, 4});
    Vertex* e = Tessellation::createVertex(mesh, {1, -3, 0});
    Polygon* quad = Tessellation::createQuadrangle(mesh, a, b, c, d);
    Polygon* triangle = Tessellation::createTriangle(mesh, a, e, b);

    // Without feature edges: one sample per vertex and per polygon only.
    auto* plain = new GeometricSkinAttribute(mesh, 0.5, 0.25);
    EXPECT_EQ(plain->getName(), "GeometricSkinAttribute");
    EXPECT_EQ(plain->getSurfacicTolerance(), 0.5);
    EXPECT_EQ(plain->getLineicTolerance(), 0.25);
    for (Vertex* v : {a, b, c, d, e}) {
        ASSERT_EQ(samplesOf(*v).size(), 1u);
        EXPECT_EQ(samplesOf(*v)[0], v->position);
    }
    for (Edge* edge : mesh->getEdges({}))
        EXPECT_TRUE(samplesOf(*edge).empty());
    // The quadrangle's centroid is the mean of its four corners.
    ASSERT_EQ(samplesOf(*quad).size(), 1u);
    EXPECT_NEAR((samplesOf(*quad)[0] - Geom::Point3{1, 1, 1}).length(), 0, 1e-15);
    EXPECT_NEAR((samplesOf(*triangle)[0] - Geom::Point3{1, -1, 0}).length(), 0, 1e-15);
    plain->destroyIfRequested(Core::Entity::deletion);
    for (Vertex* v : {a, b, c, d, e})
        EXPECT_TRUE(samplesOf(*v).empty());

    // A marked edge gets its midpoint.
    Edge* ab = a->getEdgeTo(b);
    ab->setFlag(Element::FeatureMark);
    auto* marked = new GeometricSkinAttribute(mesh, 0.5, 0.25);
    ASSERT_EQ(samplesOf(*ab).size(), 1u);
    EXPECT_EQ(samplesOf(*ab)[0], (Geom::Point3{1, 0, 0}));
    EXPECT_TRUE(samplesOf(*b->getEdgeTo(c)).empty());
    marked->destroyIfRequested(Core::Entity::deletion);
    ab->clearFlag(Element::FeatureMark);
    EXPECT_EQ(mesh->getAttributeCount(), 0);
}

TEST_F(GeometricSkins, SharedRecordsLiveUntilTheirLastElementAndGoWithTheSkin) {
    Testing::DecimationFan fan = Testing::makeDecimationFan(mesh, 6, true);
    auto* skin = new GeometricSkinAttribute(mesh, 1, 1);
    auto* record = static_cast<GeometricSkinRecord*>(fan.centre->getElementAttribute(skin));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->referenceCount, 1);
    // Copying within the skin shares the record.
    for (Polygon* polygon : fan.triangles)
        EXPECT_EQ(skin->copyRecord(record, polygon), record);
    EXPECT_EQ(record->referenceCount, 7);
    fan.centre->removeElementAttribute(record);
    EXPECT_EQ(record->referenceCount, 6);
    EXPECT_EQ(record->point, fan.centre->position);

    // A record of another geometric skin is copied; any other kind refused.
    Tessellation* other = new Tessellation();
    Testing::makeDecimationFan(other, 3, true);
    auto* otherSkin = new GeometricSkinAttribute(other, 2, 2);
    auto* copy = otherSkin->copyRecord(record, other->getPolygons().first());
    ASSERT_NE(copy, record);
    EXPECT_EQ(static_cast<GeometricSkinRecord*>(copy)->owner, otherSkin);
    EXPECT_EQ(static_cast<GeometricSkinRecord*>(copy)->point, fan.centre->position);
    auto* normals = new NormalAttribute(mesh, "");
    auto* normalSkin = new NormalSkinAttribute(0.1, normals, mesh);
    auto* sample = normalSkin->newElementRecord(fan.triangles[0], fan.centre);
    EXPECT_EQ(errorOf([&] { skin->copyRecord(sample, fan.triangles[1]); }), "invalid attribute type");
    sample->release();

    // Destroying the skin takes every sample, moved ones included (the
    // sanitizer reports a leak or a double release otherwise).
    skin->destroyIfRequested(Core::Entity::deletion);
    for (Polygon* polygon : fan.triangles)
        EXPECT_TRUE(samplesOf(*polygon).empty());
    otherSkin->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(other->findAttributeOfExactType(TypeCode::GeometricSkinAttribute), nullptr);
}

TEST_F(GeometricSkins, KindsCodesAndNames) {
    Testing::makeDecimationFan(mesh, 3, true);
    auto* normals = new NormalAttribute(mesh, "");
    auto* uvs = new TextureCoordinatesAttribute(mesh, "", 0);
    auto* geometric = new GeometricSkinAttribute(mesh, 1, 1);
    auto* normalSkin = new NormalSkinAttribute(0.1, normals, mesh);
    auto* uvSkin = new TexCoordSkinAttribute(0.1, uvs, mesh);
    struct Expected {
        TessellationAttribute* attribute;
        std::int32_t code;
        const char* typeName;
        const char* name;
        bool valueSkin;
    };
    for (const Expected& e : {Expected{geometric, 4012, "GeometricSkinAttribute", "GeometricSkinAttribute", false},
                              Expected{normalSkin, 4015, "NormalSkinAttribute", "normalSkin", true},
                              Expected{uvSkin, 4014, "TexCoordSkinAttribute", "texCoordSkin", true}}) {
        SCOPED_TRACE(e.typeName);
        EXPECT_EQ(e.attribute->getTypeId(), e.code);
        EXPECT_EQ(e.attribute->getTypeName(), e.typeName);
        EXPECT_EQ(e.attribute->getName(), e.name);
        for (std::int32_t code : {1, 4009, 4010})
            EXPECT_TRUE(e.attribute->isKindOf(code));
        EXPECT_EQ(e.attribute->isKindOf(4013), e.valueSkin);
        EXPECT_FALSE(e.attribute->isKindOf(4024));
        // The module makes each of them from its code (the stream reader's
        // path).
        Core::Entity* made = OrmelPolygonal::instance()->createEntity(e.code);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getTypeId(), e.code);
        made->destroyIfRequested(Core::Entity::deletion);
    }
    // Copies keep kind, tolerance and source.
    auto* copy = static_cast<NormalSkinAttribute*>(normalSkin->createEmptyCopy(mesh));
    EXPECT_EQ(copy->getTolerance(), 0.1);
    EXPECT_EQ(copy->getSource(), normals);
    auto* geometricCopy = static_cast<GeometricSkinAttribute*>(geometric->createEmptyCopy(mesh));
    EXPECT_EQ(geometricCopy->getSurfacicTolerance(), 1);
    EXPECT_EQ(samplesOf(*mesh->getPolygons().first()).size(), 2u);
}

TEST_F(GeometricSkins, ValueSamplesMeasureTheInterpolatedValue) {
    Testing::DecimationFan fan = Testing::makeDecimationFan(mesh, 4, true);
    Polygon* triangle = fan.triangles[0]; // centre, (1, 0, 0), (0, 1, 0)
    auto* normals = new NormalAttribute(mesh, "");
    auto* uvs = new TextureCoordinatesAttribute(mesh, "", 0);
    for (Polygon* polygon : fan.triangles)
        for (std::int32_t i = 0; i < 3; ++i) {
            Vertex* v = polygon->getVertex(i);
            normals->setValue(polygon, v, NormalizedVector3F(0, 0, 1));
            uvs->setValue(polygon, v, UVCoords(v->position.x, v->position.y));
        }
    // The centre's own normal leans by 90 degrees in this triangle.
    normals->setValue(triangle, fan.centre, NormalizedVector3F(1, 0, 0));
    auto* normalSkin = new NormalSkinAttribute(0.1, normals, mesh);
    auto* uvSkin = new TexCoordSkinAttribute(0.1, uvs, mesh);

    auto* upright = normalSkin->newElementRecord(fan.triangles[1], fan.rim[1]);
    EXPECT_TRUE(upright->isNormal());
    EXPECT_EQ(upright->negatedNormal(), (Geom::Point3{0, 0, -1}));
    // At corner 1 the interpolation is corner 1's normal alone; at corner 0
    // it is the leaning one; halfway between them 45 degrees.
    EXPECT_NEAR(upright->deviation(triangle, 1, 0), 0, 1e-7);
    EXPECT_NEAR(upright->deviation(triangle, 0, 0), M_PI / 2, 1e-7);
    EXPECT_NEAR(upright->deviation(triangle, 0.5, 0), M_PI / 4, 1e-7);

    auto* uvSample = uvSkin->newElementRecord(fan.triangles[1], fan.rim[1]);
    EXPECT_FALSE(uvSample->isNormal());
    EXPECT_EQ(uvSample->negatedNormal(), Geom::Point3{});
    // Sampled at rim 1, which is the triangle's corner 2; corner 1 reads
    // (1, 0).
    EXPECT_NEAR(uvSample->deviation(triangle, 0, 1), 0, 1e-7);
    EXPECT_NEAR(uvSample->deviation(triangle, 1, 0), std::sqrt(2.0), 1e-7);

    // Copies: same kind gives an unhung duplicate, another kind none.
    auto* duplicate = normalSkin->copyRecord(upright, triangle);
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(triangle->getElementAttribute(normalSkin), nullptr);
    EXPECT_EQ(normalSkin->copyRecord(uvSample, triangle), nullptr);
    for (auto* record : {upright, uvSample, static_cast<PolyVertexFieldSkinAttribute::PolyVertexFieldSkinElementAttribute*>(duplicate)})
        record->release();
}

} // namespace
} // namespace Ormel::Polygonal
