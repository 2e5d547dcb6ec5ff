// Cloning a tessellation: the copy equals its source (elements, attributes,
// values) and shares nothing with it.

#include "PolygonalTestSupport.h"
#include "TessellationTestSupport.h"

#include "Core/Entities/CloneMap.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/Patches/PatchAttribute.h"

#include <gtest/gtest.h>

#include <set>

namespace Ormel::Polygonal {
namespace {

using Geom::Point3;

class TessellationCloningTest : public Testing::MeshSession {
protected:
    void TearDown() override {
        for (Tessellation* mesh : meshes)
            if (mesh != nullptr)
                mesh->destroyIfRequested(Core::Entity::deletion);
        MeshSession::TearDown();
    }
    Tessellation* keep(Tessellation* mesh) { return meshes.emplace_back(mesh); }
    std::vector<Tessellation*> meshes;
};

// Every element reachable from the lists.
std::set<const Element*> elementsOf(const Tessellation& mesh) {
    std::set<const Element*> elements;
    for (const Polygon* polygon = mesh.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
        elements.insert(polygon);
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
            elements.insert(polygon->getEdge(i));
            elements.insert(polygon->getVertex(i));
        }
    }
    for (const FreeEdge* edge = mesh.getFreeEdges().first(); edge != nullptr; edge = edge->getNext()) {
        elements.insert(edge);
        elements.insert(edge->getFirstVertex());
        elements.insert(edge->getSecondVertex());
    }
    for (const FreeVertex* vertex = mesh.getFreeVertices().first(); vertex != nullptr; vertex = vertex->getNext())
        elements.insert(vertex);
    return elements;
}

TEST_F(TessellationCloningTest, CloneEqualsItsSourceAndSharesNothing) {
    Tessellation* source = keep(new Tessellation());
    Vertex* v[5];
    for (int i = 0; i < 5; ++i)
        v[i] = Tessellation::createVertex(source, {double(i % 3), double(i / 3), 0.1 * i});
    Tessellation::createQuadrangle(source, v[0], v[1], v[4], v[3]);
    Triangle* tri = Tessellation::createTriangle(source, v[1], v[2], v[4]);
    Tessellation::createFreeEdge(source, v[2], Tessellation::createVertex(source, {9, 9, 9}));
    Tessellation::createFreeVertex(source, {7, 7, 7});
    auto* uvs = new TextureCoordinatesAttribute(source, "", 1);
    auto* normals = new NormalAttribute(source, "");
    std::int32_t k = 0;
    for (Polygon* polygon = source->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i, ++k) {
            // A seam at v1 and v4: their two polygons get different values.
            uvs->setCornerValue(polygon, i, UVCoords(0.1 * k, 1));
            normals->setCornerValue(polygon, i, NormalizedVector3F(0, 0, k % 2 == 0 ? 1 : -1));
        }
    auto* patch = new PatchAttribute("Side", source);
    patch->setFlag(tri);
    source->getPolygons().first()->setFlag(Element::TessellationMark);

    Core::CloneMap map;
    Tessellation* copy = keep(dynamic_cast<Tessellation*>(Core::CloneMap::getOrClone(source, map)));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Testing::checkTessellation(*copy), "");
    EXPECT_EQ(Testing::checkTessellation(*source), "");
    EXPECT_EQ(copy->triangleCount(), 1);
    EXPECT_EQ(copy->quadrangleCount(), 1);
    EXPECT_EQ(copy->vertexCount(), source->vertexCount());
    EXPECT_EQ(copy->edgeCount(), source->edgeCount());
    EXPECT_EQ(copy->lineSegmentCount(), 1);
    EXPECT_EQ(copy->freeVertexCount(), 1);

    // No element and no attribute in common.
    const std::set<const Element*> ours = elementsOf(*source);
    for (const Element* element : elementsOf(*copy))
        EXPECT_EQ(ours.count(element), 0u);
    std::set<TessellationAttribute*> sourceAttributes;
    for (TessellationAttribute* attribute : source->getAllAttributes())
        sourceAttributes.insert(attribute);
    ASSERT_EQ(copy->getAttributeCount(), 3);
    for (TessellationAttribute* attribute : copy->getAllAttributes()) {
        EXPECT_EQ(sourceAttributes.count(attribute), 0u);
        EXPECT_EQ(attribute->getTessellation(), copy);
    }
    auto* copiedUVs = copy->getTextureCoordinatesAttribute(1);
    auto* copiedNormals = dynamic_cast<NormalAttribute*>(copy->getNormalAttribute());
    auto* copiedPatch = dynamic_cast<PatchAttribute*>(copy->findAttributeOfType(TypeCode::PatchAttribute));
    ASSERT_NE(copiedUVs, nullptr);
    ASSERT_NE(copiedNormals, nullptr);
    ASSERT_NE(copiedPatch, nullptr);
    EXPECT_EQ(copiedPatch->getName(), "Side");

    // The copy lists its polygons backwards; the clone map pairs them.
    std::vector<Polygon*> sourcePolygons = source->getPolygonVector();
    std::vector<Polygon*> copyPolygons = copy->getPolygonVector();
    ASSERT_EQ(copyPolygons.size(), 2u);
    for (std::size_t p = 0; p < 2; ++p) {
        Polygon* original = sourcePolygons[p];
        Polygon* twin = copyPolygons[1 - p];
        EXPECT_EQ(map.getClone(original), twin);
        EXPECT_EQ(original->edgeCount(), twin->edgeCount());
        EXPECT_EQ(copiedPatch->isFlagged(twin), patch->isFlagged(original));
        for (std::int32_t i = 0; i < original->edgeCount(); ++i) {
            EXPECT_EQ(original->getVertex(i)->position, twin->getVertex(i)->position);
            EXPECT_EQ(uvs->getCornerValue(original, i), copiedUVs->getCornerValue(twin, i));
            EXPECT_EQ(normals->getCornerValue(original, i).z, copiedNormals->getCornerValue(twin, i).z);
        }
    }
    EXPECT_EQ(copy->getFreeVertices().first()->position, (Point3{7, 7, 7}));
    EXPECT_FALSE(source->getPolygons().first()->hasFlag(Element::TessellationMark));

    // The source goes; the copy keeps everything.
    source->destroyIfRequested(Core::Entity::deletion);
    meshes[0] = nullptr;
    EXPECT_EQ(Testing::checkTessellation(*copy), "");
    EXPECT_EQ(copiedUVs->getCornerValue(copyPolygons[1], 0), UVCoords(0, 1));
}

TEST_F(TessellationCloningTest, CopyAttributesReusesACompatibleAttribute) {
    Tessellation* source = keep(new Tessellation());
    Tessellation* target = keep(new Tessellation());
    auto* sourceUVs = new TextureCoordinatesAttribute(source, "", 2);
    auto* targetUVs = new TextureCoordinatesAttribute(target, "", 2);
    auto* otherChannel = new TextureCoordinatesAttribute(source, "", 3);
    AttributeCounterparts counterparts;
    Tessellation::copyAttributes(target, source, &counterparts, TypeCode::TessellationAttribute);
    EXPECT_EQ(target->getTextureCoordinatesAttributes().size(), 2u);
    EXPECT_EQ(counterparts[sourceUVs], targetUVs);
    EXPECT_EQ(counterparts[otherChannel], target->getTextureCoordinatesAttribute(3));
    EXPECT_NE(counterparts[otherChannel], nullptr);
}

} // namespace
} // namespace Ormel::Polygonal
