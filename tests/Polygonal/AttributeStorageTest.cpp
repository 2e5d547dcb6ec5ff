// Flag, patch, visibility and field attributes through their compact twins
// and the project file: index lists, remapping, restoring into a rebuilt
// mesh, old layouts, damaged streams (refused with the stream's message or
// dropped with a warning, AddressSanitizer watching) and a whole round trip.

#include "PolygonalTestSupport.h"
#include "TessellationTestSupport.h"

#include "Core/ByteStreamTestSupport.h"
#include "Core/Entities/CloneMap.h"
#include "Core/Logging/Console.h"
#include "Core/Logging/Logger.h"
#include "Core/Persistence/Serializer.h"
#include "Material/Material.h"
#include "Material/OrmelMaterial.h"
#include "Polygonal/Attributes/Fields/EdgeFlagKinds.h"
#include "Polygonal/Attributes/Fields/VertexValueFields.h"
#include "Polygonal/Attributes/Fields/VisibilityAttribute.h"
#include "Polygonal/Attributes/Patches/MaterialPatches.h"
#include "Polygonal/Attributes/Patches/OtherPatches.h"
#include "Polygonal/Attributes/Patches/VisibilityPatchAttribute.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>

namespace Ormel::Polygonal {
namespace {

using Testing::errorOf;
using Bytes = std::vector<std::uint8_t>;

// Writes with `write` into fresh bytes.
Bytes bytesOf(const std::function<void(Core::Serializer&)>& write) {
    Core::Testing::MemoryStream stream;
    Core::Serializer serializer(stream);
    write(serializer);
    return stream.bytes;
}

// Reads the bytes with `read` from a stream of that format version (-1:
// none); answers whether the stream was used up.
bool readBytes(const Bytes& bytes, std::int32_t formatVersion, const std::function<void(Core::Serializer&)>& read) {
    Core::Testing::MemoryStream stream(bytes);
    stream.formatVersion = formatVersion;
    Core::Serializer serializer(stream);
    read(serializer);
    return stream.eof();
}

// Two triangles on the square 0 1 2 3 (t0 = 0 1 2, t1 = 0 2 3), a free edge
// 4-5 and a free vertex.
class AttributeStorageTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        Mtl::OrmelMaterial::instance();
        mesh = makeMesh(v, t, line, point);
    }
    void TearDown() override {
        if (mesh != nullptr)
            mesh->destroyIfRequested(Core::Entity::deletion);
        MeshSession::TearDown();
    }

    static Tessellation* makeMesh(std::vector<Vertex*>& v, std::vector<Polygon*>& t, FreeEdge*& line,
                                  FreeVertex*& point) {
        auto* mesh = new Tessellation();
        v.clear();
        t.clear();
        for (int i = 0; i < 6; ++i)
            v.push_back(Tessellation::createVertex(mesh, {double(i % 2 + i / 4 * 5), double(i / 2 % 2), 0}));
        t.push_back(Tessellation::createTriangle(mesh, v[0], v[1], v[2]));
        t.push_back(Tessellation::createTriangle(mesh, v[0], v[2], v[3]));
        line = Tessellation::createFreeEdge(mesh, v[4], v[5]);
        point = Tessellation::createFreeVertex(mesh, {9, 9, 9});
        return mesh;
    }

    // The tables a conversion would hand over for this mesh.
    CreatedElementTables tables() const {
        CreatedElementTables created;
        created.vertices = {v[0], v[1], v[2], v[3]};
        created.triangles = {t[0], t[1]};
        created.freeEdges = {line};
        created.freeVertices = {point};
        created.lineVertices = {v[4], v[5]};
        return created;
    }

    // The mesh and everything it reaches, then read back into a fresh
    // session; the tessellation read.
    static Tessellation* roundTrip(const Tessellation& mesh) {
        Bytes bytes = bytesOf([&](Core::Serializer& serializer) { mesh.saveTo(serializer, true); });
        return load(bytes);
    }
    static Tessellation* load(const Bytes& bytes) {
        Testing::clearEntities();
        Core::Testing::MemoryStream stream(bytes);
        Core::Serializer serializer(stream);
        Core::Serializer::EntityResolver resolver;
        serializer.setResolver(&resolver);
        Tessellation* first = nullptr;
        while (!stream.eof()) {
            Core::Entity* entity = Core::readEntity(serializer);
            if (entity == nullptr)
                break;
            if (first == nullptr)
                first = dynamic_cast<Tessellation*>(entity);
        }
        serializer.runAfterDeserializationCallbacks();
        return first;
    }
    template <class T> static T* only(const Tessellation& mesh) {
        T* found = nullptr;
        for (TessellationAttribute* attribute : mesh.getAllAttributes())
            if (auto* kind = dynamic_cast<T*>(attribute); kind != nullptr && kind->getTypeId() == T::typeCode) {
                EXPECT_EQ(found, nullptr) << T::typeCode;
                found = kind;
            }
        return found;
    }

    Tessellation* mesh = nullptr;
    std::vector<Vertex*> v;
    std::vector<Polygon*> t;
    FreeEdge* line = nullptr;
    FreeVertex* point = nullptr;
};

TEST_F(AttributeStorageTest, FlagTwinListsEveryKindOfElement) {
    auto* flags = new LinesOfInterestAttribute("", mesh);
    auto* vertices = new VertexFlaggerAttribute("picked", mesh);
    auto* patch = new PatchAttribute("", mesh);
    flags->setFlags({v[2]->getEdgeTo(v[0]), line});
    vertices->setFlags({v[3], point});
    patch->setFlag(t[1]);

    ElementIndexTables indices;
    for (int i = 0; i < 4; ++i)
        indices.vertices.getIndex(v[static_cast<std::size_t>(i)]);
    indices.triangles.getIndex(t[0]);
    auto twinOf = [&](TessellationFlagAttribute* attribute) {
        std::unique_ptr<FlagAttributeStaticMeshPrivate> twin(
            static_cast<FlagAttributeStaticMeshPrivate*>(attribute->makeStaticMeshStorage()));
        for (Element* element : attribute->getFlaggedElements())
            attribute->storeElementValues(element, twin.get(), indices);
        return twin;
    };
    auto lines = twinOf(flags);
    auto picked = twinOf(vertices);
    auto patches = twinOf(patch);
    EXPECT_EQ(lines->name, "LinesOfInterest");
    EXPECT_EQ(lines->edges, (std::vector<std::int32_t>{2, 0}));
    EXPECT_EQ(lines->freeEdges, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(picked->vertices, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(picked->freeVertices, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(patches->triangles, (std::vector<std::int32_t>{1}));
    EXPECT_TRUE(patches->isPatch());

    // The stream form reads back the same lists and uses up its bytes.
    const Bytes bytes = bytesOf([&](Core::Serializer& s) { lines->write(s); });
    FlagAttributeStaticMeshPrivate read;
    EXPECT_TRUE(readBytes(bytes, -1, [&](Core::Serializer& s) { read.read(s); }));
    EXPECT_EQ(read.edges, lines->edges);
    EXPECT_EQ(read.freeEdges, lines->freeEdges);
    EXPECT_EQ(read.name, "LinesOfInterest");
}

TEST_F(AttributeStorageTest, RemapDropsAnEdgePairWithADroppedEnd) {
    FlagAttributeStaticMeshPrivate twin;
    twin.vertices = {0, 1, 2};
    twin.edges = {0, 2, 0, 1, 2, 1};
    twin.triangles = {0, 1};
    twin.freeVertices = {4};
    StaticMesh::IndexMaps maps;
    maps.vertices = {0, -1, 1};
    maps.triangles = {1, 0};
    twin.remapIndices(maps);
    EXPECT_EQ(twin.vertices, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(twin.edges, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(twin.triangles, (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(twin.freeVertices, (std::vector<std::int32_t>{4}));
    EXPECT_TRUE(twin.lastRemapChanged());
    twin.remapIndices({});
    EXPECT_FALSE(twin.lastRemapChanged());
}

TEST_F(AttributeStorageTest, RestoringSkipsWhatTheMeshCannotHold) {
    // Indices outside the tables, an edge pair whose vertices are not joined
    // and elements of kinds the attribute does not flag are skipped.
    FlagAttributeStaticMeshPrivate twin;
    twin.name = "restored";
    twin.vertices = {1, 99, -1};
    twin.edges = {0, 1, 1, 3, 0, 500};
    twin.freeEdges = {0, 3};
    twin.triangles = {1, 7};
    twin.freeVertices = {0, 1};
    auto* lines = new LinesOfInterestAttribute(Core::Entity::Unregistered{});
    lines->attachFromStaticMeshStorage(&twin, mesh, tables());
    EXPECT_EQ(lines->getName(), "restored");
    EXPECT_EQ(lines->getFlaggedElements(), (std::vector<Element*>{v[0]->getEdgeTo(v[1]), line}));
    auto* flagger = new VertexFlaggerAttribute(Core::Entity::Unregistered{});
    flagger->attachFromStaticMeshStorage(&twin, mesh, tables());
    EXPECT_EQ(flagger->getFlaggedCount(), 2);
    EXPECT_TRUE(flagger->isFlagged(v[1]));
    EXPECT_TRUE(flagger->isFlagged(point));
    auto* patch = new PatchAttribute(Core::Entity::Unregistered{});
    patch->attachFromStaticMeshStorage(&twin, mesh, tables());
    EXPECT_EQ(patch->getFlaggedElements(), std::vector<Element*>{t[1]});
    EXPECT_FALSE(mesh->checkFlags());
}

TEST_F(AttributeStorageTest, PatchTwinsByLayout) {
    PatchStaticMeshPrivate patch;
    patch.name = "p";
    patch.triangles = {3};
    patch.externalId = 9;
    Bytes bytes = bytesOf([&](Core::Serializer& s) { patch.write(s); });
    PatchStaticMeshPrivate current;
    EXPECT_TRUE(readBytes(bytes, -1, [&](Core::Serializer& s) { current.read(s); }));
    EXPECT_EQ(current.externalId, 9);
    // Before 19020004 no identifier was stored (and counts were 32-bit).
    bytes = bytesOf([](Core::Serializer& s) {
        s.writeString("p");
        for (std::uint32_t list = 0; list < 7; ++list)
            list == 3 ? s.writeUInt32(1).writeInt32(3) : s.writeUInt32(0);
    });
    PatchStaticMeshPrivate old;
    old.externalId = 4;
    EXPECT_TRUE(readBytes(bytes, 19020003, [&](Core::Serializer& s) { old.read(s); }));
    EXPECT_EQ(old.externalId, 0);
    EXPECT_EQ(old.triangles, std::vector<std::int32_t>{3});
    // A copy keeps the polygons, not the identifier.
    Core::CloneMap map;
    std::unique_ptr<StaticMesh::AttributePrivate> copy(current.clone(map));
    EXPECT_EQ(static_cast<PatchStaticMeshPrivate&>(*copy).externalId, 0);
    EXPECT_EQ(static_cast<PatchStaticMeshPrivate&>(*copy).triangles, std::vector<std::int32_t>{3});
}

TEST_F(AttributeStorageTest, DamagedTwinCountsFailWhenTheStreamRunsDry) {
    FlagAttributeStaticMeshPrivate twin;
    twin.vertices = {1, 2};
    Bytes bytes = bytesOf([&](Core::Serializer& s) { twin.write(s); });
    // The first list's count follows the name (u32 length 0).
    const std::uint64_t huge = std::uint64_t{1} << 40;
    std::memcpy(bytes.data() + 4, &huge, sizeof huge);
    FlagAttributeStaticMeshPrivate read;
    EXPECT_EQ(errorOf([&] { readBytes(bytes, -1, [&](Core::Serializer& s) { read.read(s); }); }),
              "unable to read a 32 bits integer");

    VisibilityAttribute::VisibilityAttributeStaticMeshPrivate visibility;
    visibility.entries.push_back({0, 1, 2, true});
    bytes = bytesOf([&](Core::Serializer& s) { visibility.write(s); });
    std::memcpy(bytes.data() + 4, &huge, sizeof huge);
    VisibilityAttribute::VisibilityAttributeStaticMeshPrivate readVisibility;
    EXPECT_EQ(errorOf([&] { readBytes(bytes, -1, [&](Core::Serializer& s) { readVisibility.read(s); }); }),
              "unable to read a 32 bits integer");
}

TEST_F(AttributeStorageTest, VisibilityStartsAtZeroAndSwapsWithTheSides) {
    auto* visibility = new VisibilityAttribute("", mesh);
    EXPECT_EQ(visibility->getName(), "Visibility");
    for (Polygon* polygon : t) {
        ASSERT_NE(visibility->getVisibility(polygon), nullptr);
        EXPECT_EQ(visibility->getVisibility(polygon)->front, 0);
        EXPECT_EQ(visibility->getVisibility(polygon)->back, 0);
    }
    visibility->getVisibility(t[0])->front = 5;
    visibility->getVisibility(t[1])->back = 2;
    mesh->invertOrientation();
    EXPECT_EQ(visibility->getVisibility(t[0])->back, 5);
    EXPECT_EQ(visibility->getVisibility(t[0])->front, 0);
    EXPECT_EQ(visibility->getVisibility(t[1])->front, 2);
    mesh->invertOrientation();
    EXPECT_EQ(visibility->getVisibility(t[0])->front, 5);
    EXPECT_EQ(visibility->getVisibility(t[1])->back, 2);
    EXPECT_EQ(errorOf([&] { visibility->newElementRecord(v[0]); }), "the given element must be a polygon");
}

TEST_F(AttributeStorageTest, OldVisibilityCountsAreOneSignedValue) {
    const Bytes bytes = bytesOf([](Core::Serializer& s) {
        s.writeString("v").writeUInt64(2);
        s.writeInt32(0).writeBool(true).writeInt32(-5);
        s.writeInt32(1).writeBool(false).writeInt32(7);
    });
    VisibilityAttribute::VisibilityAttributeStaticMeshPrivate twin;
    EXPECT_TRUE(readBytes(bytes, 20020019, [&](Core::Serializer& s) { twin.read(s); }));
    ASSERT_EQ(twin.entries.size(), 2u);
    EXPECT_EQ(twin.entries[0].front, 0);
    EXPECT_EQ(twin.entries[0].back, 5);
    EXPECT_EQ(twin.entries[1].front, 7);
    EXPECT_EQ(twin.entries[1].back, 0);
    EXPECT_FALSE(twin.entries[1].isTriangle);

    // A record of an old project file likewise.
    auto* visibility = new VisibilityAttribute("", mesh);
    std::unique_ptr<FieldElementAttribute> record;
    readBytes(bytesOf([](Core::Serializer& s) { s.writeInt32(-5); }), 20020019,
              [&](Core::Serializer& s) { record.reset(visibility->readRecord(s)); });
    EXPECT_EQ(static_cast<VisibilityAttribute::VisibilityPolyAttribute&>(*record).back, 5);
}

TEST_F(AttributeStorageTest, VisibilityStorageOfASession) {
    StaticMesh* compact = new StaticMesh();
    StaticMesh::Attr* attr = createVisibilityStorage(*compact, {4, 5, 6}, {8}, {1}, {});
    EXPECT_EQ(attr->typeCode, TypeCode::VisibilityAttribute);
    const auto& entries = static_cast<VisibilityAttribute::VisibilityAttributeStaticMeshPrivate*>(attr->storage)->entries;
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].back, 1);
    EXPECT_EQ(entries[2].back, 0);
    EXPECT_EQ(entries[2].front, 6);
    EXPECT_FALSE(entries[3].isTriangle);
    EXPECT_EQ(compact->getAttributes().size(), 1u);

    // Rebuilt: entries of dropped polygons (negative index) and outside the
    // tables get no record.
    VisibilityAttribute::VisibilityAttributeStaticMeshPrivate twin;
    twin.entries = {{1, 3, 4, true}, {-1, 9, 9, true}, {5, 9, 9, true}};
    auto* visibility = new VisibilityAttribute(Core::Entity::Unregistered{});
    visibility->attachFromStaticMeshStorage(&twin, mesh, tables());
    EXPECT_EQ(visibility->getVisibility(t[0]), nullptr);
    EXPECT_EQ(visibility->getVisibility(t[1])->back, 4);
    compact->destroyIfRequested(Core::Entity::deletion);
}

TEST_F(AttributeStorageTest, VisibilityPatchesCarryCountsAndSourceThroughTheirTwin) {
    auto* cad = new CADPatchAttribute("", mesh);
    auto* seen = new VisibilityPatchAttribute("VisibilityPatch", mesh);
    seen->source = cad;
    seen->front = 6;
    seen->back = 1;
    seen->setFlag(t[0]);
    std::unique_ptr<TessellationAttributeStaticMeshPrivate> twin(seen->makeStaticMeshStorage());
    ElementIndexTables indices;
    seen->storeElementValues(t[0], twin.get(), indices);
    auto* rebuilt = new VisibilityPatchAttribute(Core::Entity::Unregistered{});
    rebuilt->front = 1;
    rebuilt->attachFromStaticMeshStorage(twin.get(), mesh, tables());
    EXPECT_EQ(rebuilt->front, 7);
    EXPECT_EQ(rebuilt->back, 1);
    EXPECT_EQ(rebuilt->source, cad);
    EXPECT_TRUE(rebuilt->isFlagged(t[0]));
    EXPECT_EQ(static_cast<VisibilityPatchAttribute*>(seen->createEmptyCopy(mesh))->front, 0);

    // The source goes: nothing keeps pointing at it.
    cad->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(seen->source, nullptr);
    EXPECT_EQ(rebuilt->source, nullptr);
    EXPECT_EQ(static_cast<VisibilityPatchAttribute::VisibilityPatchStaticMeshPrivate&>(*twin).source, nullptr);
}

TEST_F(AttributeStorageTest, LineStylesKeepTheirStyle) {
    LineStyleAttribute::Style wide;
    wide.width = 3;
    wide.type = 1;
    wide.pattern = 0xF0F0;
    wide.color = CoreI::ColorAlpha(1, 0, 0, 1);
    auto* style = new LineStyleAttribute("", mesh, wide, 7);
    style->setFlag(line);
    std::unique_ptr<TessellationAttributeStaticMeshPrivate> twin(style->makeStaticMeshStorage());
    ElementIndexTables indices;
    style->storeElementValues(line, twin.get(), indices);
    // A copied twin keeps its lists and its style.
    Core::CloneMap map;
    std::unique_ptr<StaticMesh::AttributePrivate> copy(twin->clone(map));
    auto& copied = static_cast<LineStyleAttribute::LineStyleStaticMeshPrivate&>(*copy);
    EXPECT_EQ(copied.freeEdges, std::vector<std::int32_t>{0});
    EXPECT_EQ(copied.style.width, 3);
    EXPECT_EQ(copied.style.pattern, 0xF0F0);
    EXPECT_EQ(copied.externalId, 7);

    // Rebuilt from a styled-line record that carries the twin: the record's
    // style, the twin's identifier.
    StaticMesh::StylizedLines lines(0, 1, 7);
    lines.typeCode = TypeCode::LineStyleAttribute;
    lines.setStorage(static_cast<StaticMesh::AttributePrivate*>(copy.release()));
    lines.style = wide;
    lines.style.width = 2.5;
    auto* rebuilt = dynamic_cast<LineStyleAttribute*>(createLineStyleAttribute(lines, mesh));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->style.width, 2.5);
    EXPECT_EQ(rebuilt->style.type, 1);
    EXPECT_EQ(rebuilt->externalId, 7);
    EXPECT_EQ(rebuilt->getName(), "LineStyle");
    // Without twin: a new line style with the record's style.
    StaticMesh::StylizedLines plain(0, 1, 3);
    plain.style.width = 4;
    auto* made = dynamic_cast<LineStyleAttribute*>(createLineStyleAttribute(plain, mesh));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->style.width, 4);
    EXPECT_EQ(made->externalId, 3);
    EXPECT_EQ(made->getFlaggedCount(), 0);
}

TEST_F(AttributeStorageTest, VertexValuesBlendStoreAndRestore) {
    auto* weights = new VertexWeightAttribute("", mesh);
    EXPECT_EQ(weights->getName(), "VertexWeightAttribute");
    weights->setValue(v[0], 3.0);
    weights->setInterpolatedVertexValue(v[3], v[0], v[1], 0.5);
    EXPECT_DOUBLE_EQ(weights->getValue(v[3]), 2.0);
    EXPECT_DOUBLE_EQ(weights->getValue(v[2]), 1.0);

    auto* colours = new FreeVertexColorAttribute("FreeVertexColor", mesh);
    colours->setValue(v[4], CoreI::Color(1, 0.5, 0));
    colours->setValue(v[5], CoreI::Color(0, 0, 1));
    for (double t : {0.0, 1.0}) {
        colours->setInterpolatedVertexValue(point, v[4], v[5], t);
        const CoreI::Color expected = t == 0 ? CoreI::Color(1, 0.5, 0) : CoreI::Color(0, 0, 1);
        EXPECT_DOUBLE_EQ(colours->getValue(point).g, expected.g);
        EXPECT_DOUBLE_EQ(colours->getValue(point).b, expected.b);
    }

    // Weights go into the twin, one per compact vertex (the others 1).
    std::unique_ptr<TessellationAttributeStaticMeshPrivate> twin(weights->makeStaticMeshStorage());
    ElementIndexTables indices;
    for (std::size_t i = 0; i < 4; ++i)
        indices.vertices.getIndex(v[i]);
    for (Vertex* vertex : {v[3], v[0]})
        weights->storeElementValues(vertex, twin.get(), indices);
    auto& values = static_cast<VertexWeightAttribute::VertexWeightAttributeStaticMeshPrivate&>(*twin).values;
    EXPECT_EQ(values, (std::vector<double>{3.0, 1.0, 1.0, 2.0}));
    // Renumbered: vertex 1 dropped, 3 becomes 1.
    StaticMesh::IndexMaps maps;
    maps.vertices = {0, -1, 2, 1};
    twin->remapIndices(maps);
    EXPECT_EQ(values, (std::vector<double>{3.0, 2.0, 1.0}));

    auto* restored = new VertexWeightAttribute(Core::Entity::Unregistered{});
    CreatedElementTables created;
    created.vertices = {v[1], nullptr, v[2]};
    restored->attachFromStaticMeshStorage(twin.get(), mesh, created);
    EXPECT_DOUBLE_EQ(restored->getValue(v[1]), 3.0);
    EXPECT_DOUBLE_EQ(restored->getValue(v[2]), 1.0);
    EXPECT_EQ(restored->getRecord(v[0]), nullptr);
}

TEST_F(AttributeStorageTest, AttributesSurviveTheProjectFile) {
    auto* red = new Mtl::Material("red", nullptr, false);
    auto* patch = new PatchAttribute("plain", mesh);
    patch->setFlags({t[0], t[1]});
    auto* coloured = new ColoredPatchAttribute("", mesh, red, 4);
    coloured->setFlag(t[1]);
    auto* identified = new IdentifiedPatchAttribute("", mesh);
    identified->identifier = 5;
    identified->setFlag(t[0]);
    new SmoothingGroupPatchAttribute("", mesh);
    auto* visibilityPatch = new VisibilityPatchAttribute("", mesh);
    visibilityPatch->setFlag(t[0]);
    LineStyleAttribute::Style style;
    style.width = 2.5;
    style.color = CoreI::ColorAlpha(0, 1, 0, 0.5);
    (new LineStyleAttribute("", mesh, style, 0))->setFlag(line);
    (new VertexFlaggerAttribute("picked", mesh))->setFlags({v[1], point});
    // A field attribute without records writes an empty block and the
    // entities after it still read.
    new FreeVertexColorAttribute("", mesh);
    (new VertexWeightAttribute("", mesh))->setValue(v[2], 4.0);
    auto* visibility = new VisibilityAttribute("", mesh);
    visibility->getVisibility(t[1])->front = 3;

    Tessellation* read = roundTrip(*mesh);
    mesh = nullptr;
    ASSERT_NE(read, nullptr);
    mesh = read;
    // (Names are not part of an attribute's project-file form.)
    EXPECT_EQ(read->getAttributeCount(), 10);
    const Polygon* first = read->getPolygons().first();
    const Polygon* second = first->getNext();
    EXPECT_EQ(only<PatchAttribute>(*read)->getFlaggedCount(), 2);
    auto* readColoured = only<ColoredPatchAttribute>(*read);
    ASSERT_NE(readColoured->getMaterial(), nullptr);
    EXPECT_EQ(readColoured->getMaterial()->getName(), "red");
    // The external identifier is not part of the project file.
    EXPECT_EQ(readColoured->externalId, 0);
    EXPECT_EQ(readColoured->getFlaggedElements(), std::vector<Element*>{const_cast<Polygon*>(first)});
    EXPECT_EQ(only<IdentifiedPatchAttribute>(*read)->identifier, 5);
    EXPECT_TRUE(only<IdentifiedPatchAttribute>(*read)->isFlagged(second));
    EXPECT_TRUE(only<SmoothingGroupPatchAttribute>(*read)->isEmpty());
    EXPECT_EQ(only<VisibilityPatchAttribute>(*read)->getFlaggedCount(), 1);
    auto* readStyle = only<LineStyleAttribute>(*read);
    EXPECT_EQ(readStyle->style.width, 2.5);
    EXPECT_EQ(readStyle->style.color.a, 0.5);
    EXPECT_TRUE(readStyle->isFlagged(read->getFreeEdges().first()));
    EXPECT_EQ(only<VertexFlaggerAttribute>(*read)->getFlaggedCount(), 2);
    EXPECT_TRUE(only<VertexFlaggerAttribute>(*read)->isFlagged(read->getFreeVertices().first()));
    auto* weights = only<VertexWeightAttribute>(*read);
    EXPECT_DOUBLE_EQ(weights->getValue(first->getVertex(1)), 4.0);
    auto* readVisibility = only<VisibilityAttribute>(*read);
    EXPECT_EQ(readVisibility->getVisibility(first)->front, 3);
    EXPECT_EQ(readVisibility->getVisibility(second)->front, 0);
    EXPECT_FALSE(read->checkFlags());
    EXPECT_EQ(Testing::checkTessellation(*read), "");
}

TEST_F(AttributeStorageTest, DamagedFlagListsInTheProjectFile) {
    auto* patch = new PatchAttribute("p", mesh);
    patch->setFlags({t[0], t[1]});
    // The patch's record alone: its last four bytes are the id of the last
    // flagged polygon, the eight before the previous one the count.
    const Bytes record = bytesOf([&](Core::Serializer& s) { patch->saveTo(s, false); });
    Bytes bytes = bytesOf([&](Core::Serializer& s) { mesh->saveTo(s, true); });
    const auto at = std::search(bytes.begin(), bytes.end(), record.begin(), record.end());
    ASSERT_NE(at, bytes.end());
    const std::size_t end = static_cast<std::size_t>(at - bytes.begin()) + record.size();

    // A vertex among the flagged polygons: dropped with a warning.
    Bytes withVertex = bytes;
    const std::uint32_t vertexId = v[1]->getId();
    std::memcpy(withVertex.data() + end - 4, &vertexId, 4);
    std::ostringstream log;
    Core::Logger::instance().getConsole().setOutput(log);
    Tessellation* read = load(withVertex);
    Core::Logger::instance().getConsole().setOutput(std::cout);
    mesh = read;
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(only<PatchAttribute>(*read)->getFlaggedCount(), 1);
    EXPECT_NE(log.str().find("PatchAttribute \"Patch\": 1 stored flag(s) without a valid element dropped"),
              std::string::npos)
        << log.str();
    for (const Vertex* vertex : read->getVertices({}))
        EXPECT_EQ(vertex->getAttributeRecords(), nullptr);

    // A polygon of another tessellation: dropped likewise.
    std::vector<Vertex*> otherVertices;
    std::vector<Polygon*> otherPolygons;
    FreeEdge* otherLine = nullptr;
    FreeVertex* otherPoint = nullptr;
    Tessellation* other = makeMesh(otherVertices, otherPolygons, otherLine, otherPoint);
    auto* readPatch = only<PatchAttribute>(*read);
    readPatch->setFlag(read->getPolygons().first()->getNext());
    const Bytes readRecord = bytesOf([&](Core::Serializer& s) { readPatch->saveTo(s, false); });
    Bytes twoMeshes = bytesOf([&](Core::Serializer& s) {
        read->saveTo(s, true);
        other->saveTo(s, true);
    });
    const auto readAt = std::search(twoMeshes.begin(), twoMeshes.end(), readRecord.begin(), readRecord.end());
    ASSERT_NE(readAt, twoMeshes.end());
    const std::uint32_t foreignId = otherPolygons[0]->getId();
    std::memcpy(&*readAt + readRecord.size() - 4, &foreignId, 4);
    log.str("");
    Core::Logger::instance().getConsole().setOutput(log);
    mesh = nullptr;
    read = load(twoMeshes);
    Core::Logger::instance().getConsole().setOutput(std::cout);
    mesh = read;
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(only<PatchAttribute>(*read)->getFlaggedCount(), 1);
    EXPECT_NE(log.str().find("1 stored flag(s) without a valid element dropped"), std::string::npos) << log.str();

    // A count of 2^40: the read fails when the stream runs dry.
    Bytes record2 = record;
    const std::uint64_t huge = std::uint64_t{1} << 40;
    std::memcpy(record2.data() + record2.size() - 16, &huge, sizeof huge);
    auto* fresh = new PatchAttribute(Core::Entity::Unregistered{});
    std::uint32_t typeCode = 0;
    EXPECT_EQ(errorOf([&] {
                  readBytes(record2, -1, [&](Core::Serializer& s) {
                      s.readUInt32(typeCode);
                      fresh->read(s);
                  });
              }),
              "unable to read an unsigned 32 bits integer");
    EXPECT_EQ(typeCode, static_cast<std::uint32_t>(TypeCode::PatchAttribute));
    fresh->destroyIfRequested(Core::Entity::deletion);
}

} // namespace
} // namespace Ormel::Polygonal
