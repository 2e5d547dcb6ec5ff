// Corner values without an array of their own (binormals, wedge quadrics)
// and the polygon fields (unfold weights, virtual triangles, polygon
// quadrics) through the compact form and the project file.

#include "PolygonalTestSupport.h"

#include "Core/ByteStreamTestSupport.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Persistence/Serializer.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/Fields/PolygonQuadricAttribute.h"
#include "Polygonal/Attributes/Fields/UnfoldWeightAttribute.h"
#include "Polygonal/Attributes/Fields/VirtualTriangleAttribute.h"
#include "Polygonal/Attributes/Wedges/WedgeQuadricAttribute.h"
#include "Polygonal/Conversion/TessellationToStaticMesh.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <gtest/gtest.h>

namespace Ormel::Polygonal {
namespace {

// (corner position, polygon centroid) identifies a corner across forms.
using CornerKey = std::tuple<double, double, double, double>;

CornerKey keyOf(Polygon* polygon, Vertex* vertex) {
    const Geom::Point3 centre = polygon->centroid();
    return {vertex->position.x, vertex->position.y, centre.x, centre.y};
}

template <class T> T* firstAttribute(const Tessellation& tess, std::int32_t code) {
    const auto found = tess.getAttributesOfType(code);
    return found.empty() ? nullptr : dynamic_cast<T*>(found.front());
}

class CornerTwinRoundTrip : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        tess = new Tessellation();
        Vertex* a = Tessellation::createVertex(tess, {0, 0, 0});
        Vertex* b = Tessellation::createVertex(tess, {1, 0, 0});
        Vertex* c = Tessellation::createVertex(tess, {1, 1, 0});
        Vertex* d = Tessellation::createVertex(tess, {0, 1, 0});
        first = Tessellation::createTriangle(tess, a, b, c);
        second = Tessellation::createTriangle(tess, a, c, d);
    }

    // The static mesh written to a project-file stream and read back.
    StaticMesh* throughProjectFile(StaticMesh& mesh) {
        Core::Testing::MemoryStream stream;
        {
            Core::Serializer serializer(stream);
            mesh.saveTo(serializer, true);
        }
        const std::uint32_t id = mesh.getId();
        Testing::clearEntities();
        stream.position = 0;
        Core::Serializer serializer(stream);
        Core::Serializer::EntityResolver resolver;
        serializer.setResolver(&resolver);
        while (!stream.eof())
            if (Core::readEntity(serializer) == nullptr)
                break;
        serializer.runAfterDeserializationCallbacks();
        return dynamic_cast<StaticMesh*>(Core::getEntity(id));
    }

    Tessellation* tess = nullptr;
    Polygon* first = nullptr;
    Polygon* second = nullptr;
};

TEST_F(CornerTwinRoundTrip, BinormalsAndWedgeQuadricsSurviveCompactFormAndProjectFile) {
    auto* binormals = new BinormalAttribute(tess, "");
    auto* wedges = new WedgeQuadricAttribute(tess, "Wedges");
    std::map<CornerKey, std::pair<NormalizedVector3F, WedgeQuadric>> expected;
    std::int32_t id = 10;
    for (Polygon* polygon : {first, second})
        for (std::int32_t k = 0; k < 3; ++k) {
            Vertex* vertex = polygon->getVertex(k);
            const NormalizedVector3F binormal(polygon == first ? 1 : 0, polygon == first ? 0 : 1, 0.25 * k);
            // Each corner its own wedge, with a quadric and one UV pair.
            const Geom::Point3 at(k, id, 0);
            WedgeQuadric value(id, AttributeQuadric(Quadric(at, Geom::Point3(0, 0.6, 0.8)), 0.5 * id),
                               {Geom::Point2(0.1 * id, -0.5)});
            ++id;
            binormals->setValue(polygon, vertex, binormal);
            wedges->setValue(polygon, vertex, value);
            expected[keyOf(polygon, vertex)] = {binormal, value};
        }
    StaticMesh* compact = toStaticMesh(*tess);
    ASSERT_EQ(compact->getAttributes().size(), 2u);
    StaticMesh* loaded = throughProjectFile(*compact);
    ASSERT_NE(loaded, nullptr);
    Tessellation* back = loaded->toTessellation();
    ASSERT_NE(back, nullptr);
    auto* backBinormals = firstAttribute<BinormalAttribute>(*back, TypeCode::BinormalAttribute);
    auto* backWedges = firstAttribute<WedgeQuadricAttribute>(*back, TypeCode::WedgeQuadricAttribute);
    ASSERT_NE(backBinormals, nullptr);
    ASSERT_NE(backWedges, nullptr);
    EXPECT_EQ(backWedges->getName(), "Wedges");
    std::size_t corners = 0;
    for (Polygon* polygon = back->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
        for (std::int32_t k = 0; k < polygon->edgeCount(); ++k) {
            Vertex* vertex = polygon->getVertex(k);
            const auto& [binormal, wedge] = expected.at(keyOf(polygon, vertex));
            const NormalizedVector3F& gotBinormal = backBinormals->getValue(polygon, vertex);
            EXPECT_EQ(gotBinormal.x, binormal.x);
            EXPECT_EQ(gotBinormal.y, binormal.y);
            EXPECT_EQ(gotBinormal.z, binormal.z);
            const WedgeQuadric& got = backWedges->getValue(polygon, vertex);
            EXPECT_EQ(got.wedgeId, wedge.wedgeId);
            ASSERT_EQ(got.values.size(), 1u);
            EXPECT_EQ(got.values[0].x, wedge.values[0].x);
            EXPECT_TRUE(got.quadric.A == wedge.quadric.A);
            EXPECT_EQ(got.quadric.b, wedge.quadric.b);
            EXPECT_EQ(got.quadric.c, wedge.quadric.c);
            ++corners;
        }
    EXPECT_EQ(corners, 6u);
}

TEST_F(CornerTwinRoundTrip, EveryExchangeTypeStreamsAndADamagedCountFailsWithoutReserving) {
    CornerStaticMeshPrivate<WedgeQuadric> twin;
    twin.name = "W";
    twin.entries.push_back({0, true, 2, WedgeQuadric(7, AttributeQuadric(), {Geom::Point2(1, 2)})});
    twin.entries.push_back({-1, false, -1, WedgeQuadric()});
    Core::Testing::MemoryStream stream;
    {
        Core::Serializer writer(stream);
        twin.write(writer);
    }
    Core::Testing::MemoryStream input(stream.bytes);
    Core::Serializer reader(input);
    CornerStaticMeshPrivate<WedgeQuadric> back;
    back.read(reader);
    ASSERT_EQ(back.entries.size(), 2u);
    EXPECT_EQ(back.entries[0].value.wedgeId, 7);
    EXPECT_EQ(back.entries[0].vertexIndex, 2);
    EXPECT_FALSE(back.entries[0].value.quadric.hasVector());
    EXPECT_EQ(back.entries[1].polygonIndex, -1);
    EXPECT_EQ(back.entries[1].value.wedgeId, -1);

    // A count of 2^60 entries over a short stream: the read fails.
    std::vector<std::uint8_t> damaged = stream.bytes;
    damaged[4 + 1 + 7] = 0x10;
    Core::Testing::MemoryStream bad(damaged);
    Core::Serializer badReader(bad);
    EXPECT_THROW(back.read(badReader), Exception);

    // A wedge value whose UV count is damaged.
    std::vector<std::uint8_t> valueBytes;
    {
        Core::Testing::MemoryStream valueStream;
        Core::Serializer writer(valueStream);
        WedgeQuadric(3, AttributeQuadric(), {Geom::Point2(1, 2)}).write(writer);
        valueBytes = valueStream.bytes;
    }
    valueBytes[valueBytes.size() - 16 - 1] = 0x7f;
    Core::Testing::MemoryStream valueInput(valueBytes);
    Core::Serializer valueReader(valueInput);
    WedgeQuadric value;
    EXPECT_THROW(value.read(valueReader), Exception);

    CornerStaticMeshPrivate<UVCoords> uvTwin;
    uvTwin.entries.push_back({1, true, 0, UVCoords(0.25, 0.5)});
    CornerStaticMeshPrivate<Geom::Point4> tangentTwin;
    tangentTwin.entries.push_back({1, true, 0, Geom::Point4(1, 2, 3, -1)});
    Core::Testing::MemoryStream both;
    {
        Core::Serializer writer(both);
        uvTwin.write(writer);
        tangentTwin.write(writer);
    }
    Core::Testing::MemoryStream bothInput(both.bytes);
    Core::Serializer bothReader(bothInput);
    CornerStaticMeshPrivate<UVCoords> uvBack;
    CornerStaticMeshPrivate<Geom::Point4> tangentBack;
    uvBack.read(bothReader);
    tangentBack.read(bothReader);
    EXPECT_EQ(uvBack.entries.at(0).value.v, 0.5f);
    EXPECT_EQ(tangentBack.entries.at(0).value.w, -1);
}

TEST_F(CornerTwinRoundTrip, UnfoldWeightsSurviveTheCompactForm) {
    auto* weights = new UnfoldWeightAttribute("Weight", tess);
    weights->setWeight(first, 2.5);
    weights->setWeight(second, -1);
    weights->setWeight(second, 4);
    StaticMesh* compact = toStaticMesh(*tess);
    Tessellation* back = compact->toTessellation();
    auto* backWeights = firstAttribute<UnfoldWeightAttribute>(*back, TypeCode::UnfoldWeightAttribute);
    ASSERT_NE(backWeights, nullptr);
    EXPECT_EQ(backWeights->getName(), "Weight");
    std::multiset<double> found;
    for (Polygon* polygon = back->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
        auto* record = backWeights->getWeightRecord(polygon);
        ASSERT_NE(record, nullptr);
        found.insert(record->weight);
    }
    EXPECT_EQ(found, (std::multiset<double>{2.5, 4}));
}

TEST_F(CornerTwinRoundTrip, UnfoldWeightTwinRemapsStreamsAndSkipsDroppedPolygons) {
    UnfoldWeightAttribute::UnfoldWeightAttributeStaticMeshPrivate twin;
    twin.name = "W";
    twin.entries = {{0, 1.5, true}, {1, 2.5, true}, {0, 3.5, false}};
    StaticMesh::IndexMaps maps;
    maps.triangles = {-1, 0};
    twin.remapIndices(maps);
    EXPECT_EQ(twin.entries[0].index, -1);
    EXPECT_EQ(twin.entries[1].index, 0);
    EXPECT_EQ(twin.entries[2].index, 0); // no quadrangle map

    Core::Testing::MemoryStream stream;
    {
        Core::Serializer writer(stream);
        twin.write(writer);
    }
    EXPECT_EQ(stream.bytes.size(), 5u + 8u + 3u * 13u);
    Core::Testing::MemoryStream input(stream.bytes);
    Core::Serializer reader(input);
    UnfoldWeightAttribute::UnfoldWeightAttributeStaticMeshPrivate back;
    back.read(reader);
    ASSERT_EQ(back.entries.size(), 3u);
    EXPECT_EQ(back.entries[2].isTriangle, false);
    EXPECT_EQ(back.entries[1].weight, 2.5);

    // Restoring: the dropped entry is skipped, the kept one lands on
    // triangle 0, the quadrangle list is empty.
    auto* target = new Tessellation();
    CreatedElementTables tables;
    tables.triangles = {Tessellation::createTriangle(target, Tessellation::createVertex(target, {0, 0, 0}),
                                                     Tessellation::createVertex(target, {1, 0, 0}),
                                                     Tessellation::createVertex(target, {0, 1, 0}))};
    auto* restored = new UnfoldWeightAttribute(Core::Entity::Unregistered());
    restored->attachFromStaticMeshStorage(&back, target, tables);
    ASSERT_NE(restored->getWeightRecord(tables.triangles[0]), nullptr);
    EXPECT_EQ(restored->getWeightRecord(tables.triangles[0])->weight, 2.5);
    EXPECT_EQ(
        Testing::errorOf([&] { restored->newElementRecord(target->getPolygons().first()->getEdge(0)); }),
        "the given element must be a polygon");
}

TEST_F(CornerTwinRoundTrip, ScratchPolygonFieldsDoNotStopTheConversion) {
    auto* quadrics = new TessellationPolygonQuadricAttribute("Q", tess);
    ASSERT_NE(quadrics->getQuadric(first), nullptr);
    EXPECT_FALSE(quadrics->getQuadric(first)->isValid());
    *quadrics->getQuadric(second) = Quadric(Geom::Point3(0, 0, 0), Geom::Point3(0, 0, 1));
    auto* triangles = new VirtualTriangleAttribute("virtualTriangles", tess);
    triangles->setCornerIndex(first, 0, 1, 5);
    StaticMesh* compact = toStaticMesh(*tess);
    Tessellation* back = compact->toTessellation();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getPolygons().size(), 2u);
    auto* backQuadrics = firstAttribute<TessellationPolygonQuadricAttribute>(
        *back, TypeCode::TessellationPolygonQuadricAttribute);
    ASSERT_NE(backQuadrics, nullptr);
    EXPECT_EQ(backQuadrics->getName(), "Q");
    EXPECT_NE(firstAttribute<VirtualTriangleAttribute>(*back, TypeCode::VirtualTriangleAttribute), nullptr);
}

TEST_F(CornerTwinRoundTrip, PolygonFieldRecordsSurviveTheProjectFile) {
    auto* quadrics = new TessellationPolygonQuadricAttribute("Q", tess);
    *quadrics->getQuadric(second) = Quadric(Geom::Point3(1, 2, 3), Geom::Point3(0, 0.6, 0.8));
    auto* triangles = new VirtualTriangleAttribute("Triangles", tess);
    triangles->setTriangles(first, {{first->getVertex(2), first->getVertex(0), first->getVertex(1)}});
    const Geom::Point3 centre = second->centroid();
    const std::uint32_t id = tess->getId();
    Core::Testing::MemoryStream stream;
    {
        Core::Serializer serializer(stream);
        tess->saveTo(serializer, true);
    }
    Testing::clearEntities();
    Core::Serializer serializer(stream);
    Core::Serializer::EntityResolver resolver;
    serializer.setResolver(&resolver);
    while (!stream.eof())
        if (Core::readEntity(serializer) == nullptr)
            break;
    serializer.runAfterDeserializationCallbacks();
    auto* back = dynamic_cast<Tessellation*>(Core::getEntity(id));
    ASSERT_NE(back, nullptr);
    auto* backQuadrics = firstAttribute<TessellationPolygonQuadricAttribute>(
        *back, TypeCode::TessellationPolygonQuadricAttribute);
    auto* backTriangles = firstAttribute<VirtualTriangleAttribute>(*back, TypeCode::VirtualTriangleAttribute);
    ASSERT_NE(backQuadrics, nullptr);
    ASSERT_NE(backTriangles, nullptr);
    for (Polygon* polygon = back->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
        const bool isSecond = polygon->centroid() == centre;
        ASSERT_NE(backQuadrics->getQuadric(polygon), nullptr);
        EXPECT_EQ(backQuadrics->getQuadric(polygon)->isValid(), isSecond);
        if (isSecond) {
            EXPECT_TRUE(*backQuadrics->getQuadric(polygon) ==
                        Quadric(Geom::Point3(1, 2, 3), Geom::Point3(0, 0.6, 0.8)));
            EXPECT_EQ(backTriangles->getTriangleRecord(polygon), nullptr);
        } else {
            std::vector<VirtualTriangleAttribute::CornerRow> table;
            const auto list = backTriangles->getTriangles(polygon, &table);
            ASSERT_EQ(list.size(), 1u);
            EXPECT_EQ(list[0][0], polygon->getVertex(2));
            EXPECT_EQ(table.at(0), (VirtualTriangleAttribute::CornerRow{-1, -1, -1}));
        }
    }
}

TEST_F(CornerTwinRoundTrip, WedgeEntriesOfDroppedPolygonsStayButRestoreNothing) {
    auto* wedges = new WedgeQuadricAttribute(tess, "");
    for (std::int32_t k = 0; k < 3; ++k)
        wedges->setCornerValue(first, k, WedgeQuadric(k + 1, AttributeQuadric(), {}));
    StaticMesh* compact = toStaticMesh(*tess);
    ASSERT_EQ(compact->getAttributes().size(), 1u);
    auto* twin = dynamic_cast<WedgeQuadricAttribute::Twin*>(compact->getAttributes().at(0)->storage);
    ASSERT_NE(twin, nullptr);
    // Vertices a and c are shared by both triangles: 2 + 1 + 2 corners.
    ASSERT_EQ(twin->entries.size(), 5u);
    StaticMesh::IndexMaps maps;
    maps.triangles = {-1, -1};
    maps.vertices = {-1, -1, -1, -1};
    twin->remapIndices(maps);
    for (const auto& entry : twin->entries) {
        EXPECT_EQ(entry.polygonIndex, -1);
        EXPECT_EQ(entry.vertexIndex, -1);
    }
    Core::Testing::MemoryStream stream;
    {
        Core::Serializer writer(stream);
        twin->write(writer);
    }
    Core::Testing::MemoryStream input(stream.bytes);
    Core::Serializer reader(input);
    WedgeQuadricAttribute::Twin back;
    back.read(reader);
    ASSERT_EQ(back.entries.size(), 5u);

    auto* target = new Tessellation();
    CreatedElementTables tables;
    tables.vertices = {Tessellation::createVertex(target, {0, 0, 0}),
                       Tessellation::createVertex(target, {1, 0, 0}),
                       Tessellation::createVertex(target, {1, 1, 0})};
    tables.triangles = {
        Tessellation::createTriangle(target, tables.vertices[0], tables.vertices[1], tables.vertices[2])};
    auto* restored = new WedgeQuadricAttribute(Core::Entity::Unregistered());
    restored->attachFromStaticMeshStorage(&back, target, tables);
    EXPECT_EQ(restored->getTessellation(), target);
    for (Vertex* vertex : tables.vertices)
        EXPECT_EQ(restored->getCornerRecord(vertex), nullptr);
}

} // namespace
} // namespace Ormel::Polygonal
