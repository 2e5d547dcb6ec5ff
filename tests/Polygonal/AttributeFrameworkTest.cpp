// The attribute framework: naming and binding, the Tessellation property's
// text form, records on the move between attributes and elements, the
// destruction of an attribute with its records, the saved record blocks of
// every field kind, and damaged streams.

#include "CornerAttributeTestSupport.h"

#include "Core/ParallelTestSupport.h"
#include "ErrorMessages.h"
#include "Polygonal/Attributes/Framework/TessellationPolyVertexFieldAttribute.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Ormel::Polygonal {
namespace {

// A vertex field attribute of one float per vertex, without default name.
class WeightAttribute : public TessellationVertexFieldAttribute {
public:
    class Record : public FieldVertexAttribute {
    public:
        Record(TessellationFieldAttribute* owner, float weight) : FieldVertexAttribute(owner), weight(weight) {}
        FieldElementAttribute* cloneFor(TessellationFieldAttribute* attribute) const override {
            return new Record(attribute, weight);
        }
        void write(Core::Serializer& serializer) const override { serializer.writeFloat(weight); }
        float weight;
    };

    WeightAttribute(Tessellation* tessellation, const std::string& name) { attach(name, tessellation); }
    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override {
        return new WeightAttribute(tessellation, getName());
    }
    FieldElementAttribute* newVertexRecord(Vertex* vertex) override {
        auto* record = new Record(this, 0);
        record->attachTo(vertex);
        return record;
    }
    FieldElementAttribute* readRecord(Core::Serializer& serializer) override {
        float weight = 0;
        serializer.readFloat(weight);
        return new Record(this, weight);
    }
    void setInterpolatedVertexValue(Vertex* created, Vertex* p, Vertex* q, double t) override {
        auto* record = static_cast<Record*>(newElementRecord(created));
        record->weight = static_cast<float>((1 - t) * weightOf(p) + t * weightOf(q));
    }
    float weightOf(const Vertex* vertex) const {
        const auto* record = static_cast<const Record*>(getRecord(vertex));
        return record != nullptr ? record->weight : 0;
    }
    void setWeight(Vertex* vertex, float weight) {
        auto* record = static_cast<Record*>(getRecord(vertex));
        if (record == nullptr)
            record = static_cast<Record*>(newElementRecord(vertex));
        record->weight = weight;
    }
};

// A field attribute that hangs on no vertex and keeps no records of its own.
class PlainFieldAttribute : public TessellationFieldAttribute {
public:
    explicit PlainFieldAttribute(Tessellation* tessellation) { attach("", tessellation); }
    explicit PlainFieldAttribute(Unregistered unregistered) : TessellationFieldAttribute(unregistered, "") {}
    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override {
        return new PlainFieldAttribute(tessellation);
    }
    std::int32_t supportKind() const override { return OtherSupport; }
    FieldElementAttribute* newElementRecord(Element*) override { return nullptr; }
    FieldElementAttribute* readRecord(Core::Serializer&) override { return nullptr; }
};

class AttributeFramework : public Testing::FanFixture {};

TEST_F(AttributeFramework, AttachNamesBindsAndLists) {
    auto* weights = new WeightAttribute(mesh, "");
    EXPECT_EQ(weights->getName(), "TessellationVertexFieldAttribute");
    EXPECT_EQ((new WeightAttribute(mesh, "Weights"))->getName(), "Weights");
    auto* uv = new TextureCoordinatesAttribute(mesh, "", 3);
    EXPECT_EQ(uv->getName(), "TexCoord");
    EXPECT_EQ(mesh->getAttributeCount(), 3);
    EXPECT_EQ(mesh->getFirstAttributeNode()->value, uv);
    EXPECT_EQ(weights->getTessellation(), mesh);

    std::vector<Core::PropertyHandle> properties;
    weights->listProperties(properties);
    ASSERT_GE(properties.size(), 3u);
    EXPECT_EQ(properties[properties.size() - 2].getName(), "Name");
    EXPECT_EQ(properties.back().getName(), "Tessellation");
    EXPECT_EQ(properties.back().getValueAsString(), std::to_string(mesh->getId()));
    EXPECT_EQ(properties.back().getSecondInteger(), TypeCode::Tessellation);
    // Through the property: an id that names no tessellation is refused.
    EXPECT_FALSE(properties.back().setValueAsString(std::to_string(centre->getId()), false, false));
    EXPECT_EQ(weights->getTessellation(), mesh);
    EXPECT_TRUE(properties[properties.size() - 2].setValueAsString("\"Renamed\"", false, false));
    EXPECT_EQ(weights->getName(), "Renamed");
}

TEST_F(AttributeFramework, TheTessellationPropertyReadsWholeDecimalIds) {
    const std::string id = std::to_string(mesh->getId());
    Tessellation* value = nullptr;
    EXPECT_TRUE(TessellationReferenceProperty::fromString("  00" + id, value));
    EXPECT_EQ(value, mesh);
    for (const std::string& text : {"0x" + id, id + "a", std::to_string(centre->getId()), std::string("99999"),
                                    std::string("99999999999")}) {
        EXPECT_FALSE(TessellationReferenceProperty::fromString(text, value)) << text;
        EXPECT_EQ(value, mesh) << text;
    }
    EXPECT_TRUE(TessellationReferenceProperty::fromString("0", value));
    EXPECT_EQ(value, nullptr);
}

TEST_F(AttributeFramework, AttributesMoveDetachAndDieWithTheirRecords) {
    auto* weights = new WeightAttribute(mesh, "");
    weights->setWeight(centre, 2);
    weights->setWeight(rim[0], 3);
    auto* other = new Tessellation();
    weights->moveToTessellation(other);
    EXPECT_EQ(mesh->getAttributeCount(), 0);
    EXPECT_EQ(other->getAttributeCount(), 1);
    EXPECT_EQ(weights->getTessellation(), other);
    weights->moveToTessellation(mesh);

    // Destroying a bound vertex field attribute takes its records off.
    weights->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(centre->getAttributeRecords(), nullptr);
    EXPECT_EQ(rim[0]->getAttributeRecords(), nullptr);
    EXPECT_EQ(mesh->getAttributeCount(), 0);

    // An unbound one touches no vertex.
    auto* kept = new WeightAttribute(mesh, "");
    kept->setWeight(centre, 1);
    auto* loose = new WeightAttribute(mesh, "");
    loose->detachFromTessellation();
    EXPECT_EQ(loose->getTessellation(), nullptr);
    loose->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(kept->weightOf(centre), 1);

    // removeAttribute destroys every attribute of the kind.
    new NormalAttribute(mesh, "");
    new TextureCoordinatesAttribute(mesh, "", 0);
    mesh->removeAttribute(TypeCode::TessellationPolyVertexFieldAttribute);
    EXPECT_FALSE(mesh->hasNormals());
    EXPECT_FALSE(mesh->hasUVs());
    EXPECT_TRUE(mesh->hasAttribute(TypeCode::TessellationVertexFieldAttribute));
}

TEST_F(AttributeFramework, RecordsChangeHandsBetweenAttributesAndElements) {
    auto* weights = new WeightAttribute(mesh, "");
    auto* counterpart = new WeightAttribute(mesh, "Counterpart");
    weights->setWeight(centre, 5);
    auto* record = weights->getRecord(centre);
    // A field record moved to another field attribute stays the same object.
    EXPECT_EQ(weights->moveRecord(counterpart, record, centre), record);
    EXPECT_EQ(record->owner, counterpart);
    EXPECT_EQ(counterpart->getRecord(centre), record);
    EXPECT_EQ(weights->getRecord(centre), nullptr);

    // moveAttributes with an empty map changes nothing, with a counterpart
    // it hands the record over in place.
    centre->moveAttributes({});
    EXPECT_EQ(counterpart->getRecord(centre), record);
    centre->moveAttributes({{counterpart, weights}});
    EXPECT_EQ(weights->getRecord(centre), record);

    // Copies between elements of one dimension; a vertex and an edge do not
    // mix.
    rim[3]->copyAttributesFrom(centre, {}, true);
    EXPECT_EQ(weights->weightOf(rim[3]), 5);
    EXPECT_NE(weights->getRecord(rim[3]), record);
    EXPECT_EQ(Tests::messageOf([&] { centre->getEdgeTo(rim[0])->copyAttributesFrom(centre, {}, true); }),
              "trying to copy attributes from incompatible elements");
    EXPECT_EQ(Tests::messageOf([&] { weights->newElementRecord(polygons[0]); }),
              "the given element must be a vertex");

    // Clearing an element's records destroys them (AddressSanitizer
    // watches), and element records are found by kind.
    auto* uv = new TextureCoordinatesAttribute(mesh, "", 0);
    uv->setValue(polygons[0], centre, UVCoords(1, 1));
    EXPECT_EQ(centre->getAttributesOfType(TypeCode::TessellationVertexFieldAttribute).size(), 2u);
    EXPECT_NE(centre->findAttributeRecord(TypeCode::TextureCoordinatesAttribute, mesh), nullptr);
    EXPECT_EQ(centre->findAttributeRecord(TypeCode::TextureCoordinatesAttribute, new Tessellation()), nullptr);
    centre->clearAttributes(true);
    EXPECT_EQ(centre->getAttributeRecords(), nullptr);
    EXPECT_EQ(uv->getValue(polygons[0], centre), UVCoords());
}

TEST_F(AttributeFramework, MovingACornerValueToTheSameVertexChangesNothing) {
    auto* uv = new TextureCoordinatesAttribute(mesh, "", 0);
    uv->setValue(polygons[0], centre, UVCoords(0.5, 0.5));
    uv->setValue(polygons[1], centre, UVCoords(0.25, 0.5));
    uv->moveCornerValue(polygons[0], centre, centre);
    uv->moveCornerValue(polygons[0], centre, centre);
    EXPECT_EQ(Testing::recordText(*uv, centre, names), "M[P2:(0.25,0.5) *:(0.5,0.5)]");
    // To another vertex: the polygon leaves the group there and reads its
    // value at the other vertex.
    uv->moveCornerValue(polygons[1], centre, rim[3]);
    EXPECT_EQ(Testing::recordText(*uv, centre, names), "M[*:(0.5,0.5)]");
    EXPECT_EQ(uv->getValue(polygons[1], rim[3]), UVCoords(0.25, 0.5));
}

TEST_F(AttributeFramework, EveryFieldKindWritesTheBlockItsReaderExpects) {
    auto* empty = new WeightAttribute(mesh, "");
    Core::Testing::MemoryStream alone;
    {
        Core::Serializer serializer(alone);
        empty->saveTo(serializer, false);
    }
    // ... the tessellation reference, then the count 0 and nothing more.
    ASSERT_GE(alone.bytes.size(), 8u);
    std::uint32_t tail[2] = {};
    std::memcpy(tail, alone.bytes.data() + alone.bytes.size() - 8, 8);
    EXPECT_EQ(tail[0], mesh->getId());
    EXPECT_EQ(tail[1], 0u);

    // A field kind that hangs on no vertex writes its empty block too, so
    // the entity saved after it still reads.
    auto* plain = new PlainFieldAttribute(mesh);
    auto* uv = new TextureCoordinatesAttribute(mesh, "", 0);
    uv->setValue(polygons[2], rim[2], UVCoords(0.75, 1));
    const std::uint32_t uvId = uv->getId();
    Core::Testing::MemoryStream stream;
    {
        Core::Serializer serializer(stream);
        plain->saveTo(serializer, false);
        uv->saveTo(serializer, false);
    }
    Testing::clearEntities();
    Core::Testing::MemoryStream input(stream.bytes);
    Core::Serializer serializer(input);
    Core::Serializer::EntityResolver resolver;
    serializer.setResolver(&resolver);
    // The factory does not know the test kind: it is read in place.
    std::uint32_t code = 0;
    serializer.readUInt32(code);
    EXPECT_EQ(code, std::uint32_t(TypeCode::TessellationFieldAttribute));
    std::unique_ptr<PlainFieldAttribute> readPlain(new PlainFieldAttribute(Core::Entity::Unregistered{}));
    readPlain->read(serializer);
    Core::Entity* readUV = Core::readEntity(serializer);
    ASSERT_NE(readUV, nullptr);
    EXPECT_EQ(readUV->getId(), uvId);
    EXPECT_TRUE(input.eof());
}

TEST_F(AttributeFramework, SavedAttributesComeBackWithTheirTessellation) {
    auto* normals = new NormalAttribute(mesh, "");
    auto* tangents = new TangentAttribute(mesh, "");
    auto* colours = new VertexColorAttribute(mesh, "");
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            normals->setCornerValue(polygons[i], k, NormalizedVector3F(0, i * 0.1, 1));
            tangents->setCornerValue(polygons[i], k, Tangent4F(1, 0, 0, i == 1 ? -1 : 1));
            colours->setCornerValue(polygons[i], k, CompatibleColor(0.25 * i, 0.5, 1, 0.5));
        }
    const std::uint32_t ids[3] = {normals->getId(), tangents->getId(), colours->getId()};
    const std::uint32_t polygonId = polygons[1]->getId();
    const std::uint32_t centreId = centre->getId();
    const std::string before = Testing::recordText(*normals, centre, names);
    const std::vector<std::uint8_t> bytes = Testing::saveWithReferences(*mesh);

    auto* loaded = dynamic_cast<Tessellation*>(Testing::loadEntities(bytes));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getAttributeCount(), 3);
    EXPECT_TRUE(loaded->hasNormals());
    EXPECT_TRUE(loaded->hasTangents());
    auto* polygon = dynamic_cast<Polygon*>(Core::getEntity(polygonId));
    auto* vertex = dynamic_cast<Vertex*>(Core::getEntity(centreId));
    auto* loadedNormals = dynamic_cast<NormalAttribute*>(Core::getEntity(ids[0]));
    auto* loadedTangents = dynamic_cast<TangentAttribute*>(Core::getEntity(ids[1]));
    auto* loadedColours = dynamic_cast<VertexColorAttribute*>(Core::getEntity(ids[2]));
    ASSERT_TRUE(polygon && vertex && loadedNormals && loadedTangents && loadedColours);
    EXPECT_FLOAT_EQ(loadedNormals->getValue(polygon, vertex).y, 0.1f);
    EXPECT_EQ(loadedTangents->getValue(polygon, vertex).w, -1);
    EXPECT_EQ(loadedColours->getValue(polygon, vertex).r, 0.25);
    EXPECT_EQ(loadedColours->getValue(polygon, vertex).a, 0.5);
    EXPECT_EQ(loadedNormals->getTessellation(), loaded);
    // The stored normal is what the corner normal answers.
    EXPECT_FLOAT_EQ(static_cast<float>(polygon->getVertexNormal(vertex, true, 0.7, false).y), 0.1f);
    EXPECT_DOUBLE_EQ(polygon->getVertexNormal(vertex, false, 0.7, false).y, 0);
    // The mesh goes with its attributes (AddressSanitizer watches).
    loaded->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(Core::getEntity(ids[0]), nullptr);
}

TEST_F(AttributeFramework, AGroupCountOf2To40FailsTheAttributesRead) {
    auto* uv = new TextureCoordinatesAttribute(mesh, "", 0);
    uv->setValue(polygons[0], centre, UVCoords(0.5, 0));
    uv->setValue(polygons[1], centre, UVCoords(0.25, 0));
    const std::uint32_t uvId = uv->getId();
    std::vector<std::uint8_t> bytes = Testing::saveWithReferences(*uv);
    // The record of the centre: its tag 3 follows the vertex id, then the
    // 64-bit group count 2.
    const std::uint32_t centreId = centre->getId();
    std::size_t at = 0;
    for (std::size_t i = 0; i + 13 <= bytes.size(); ++i) {
        std::uint32_t id = 0;
        std::uint64_t count = 0;
        std::memcpy(&id, bytes.data() + i, 4);
        std::memcpy(&count, bytes.data() + i + 5, 8);
        if (id == centreId && bytes[i + 4] == 3 && count == 2) {
            at = i + 5;
            break;
        }
    }
    ASSERT_NE(at, 0u);
    const std::uint64_t huge = std::uint64_t(1) << 40;
    std::memcpy(bytes.data() + at, &huge, 8);
    Core::Testing::ConsoleCapture console;
    EXPECT_EQ(Testing::loadEntities(bytes), nullptr);
    EXPECT_EQ(Core::getEntity(uvId), nullptr);
}

TEST_F(AttributeFramework, APolygonOfAnotherMeshIsDroppedFromItsGroupWithAWarning) {
    auto* uv = new TextureCoordinatesAttribute(mesh, "", 0);
    uv->setValue(polygons[0], centre, UVCoords(0.5, 0));
    uv->setValue(polygons[1], centre, UVCoords(0.25, 0));
    // A polygon of another mesh slipped into the group of P2.
    auto* other = new Tessellation();
    Triangle* foreign = Tessellation::createTriangle(other, Tessellation::createVertex(other, {0, 0, 0}),
                                                     Tessellation::createVertex(other, {1, 0, 0}),
                                                     Tessellation::createVertex(other, {0, 1, 0}));
    auto* record = static_cast<MultiplePolyVertexFieldAttribute<UVCoords>*>(uv->getCornerRecord(centre));
    record->setValue(foreign, UVCoords(0.25, 0));
    // ... and a polygon of this mesh that does not use the vertex.
    Triangle* away = Tessellation::createTriangle(mesh, rim[0], rim[2], Tessellation::createVertex(mesh, {5, 5, 0}));
    record->setValue(away, UVCoords(0.125, 0));
    names[foreign] = "F";
    names[away] = "X";
    ASSERT_EQ(Testing::recordText(*uv, centre, names), "M[X:(0.125,0) F P2:(0.25,0) *:(0.5,0)]");
    const std::uint32_t uvId = uv->getId();
    const std::uint32_t centreId = centre->getId();
    const std::uint32_t p2 = polygons[1]->getId();
    const std::vector<std::uint8_t> bytes = Testing::saveWithReferences(*mesh);

    Core::Testing::ConsoleCapture console;
    ASSERT_NE(Testing::loadEntities(bytes), nullptr);
    EXPECT_TRUE(console.contains("2 polygon(s) that do not use their vertex dropped")) << console.text();
    auto* loaded = dynamic_cast<TextureCoordinatesAttribute*>(Core::getEntity(uvId));
    ASSERT_NE(loaded, nullptr);
    std::map<const Element*, std::string> loadedNames;
    loadedNames[dynamic_cast<Element*>(Core::getEntity(p2))] = "P2";
    EXPECT_EQ(Testing::recordText(*loaded, dynamic_cast<Vertex*>(Core::getEntity(centreId)), loadedNames),
              "M[P2:(0.25,0) *:(0.5,0)]");
}

using AttributeTwins = Testing::FanFixture;

// The compact-form twin carries the name; a holder of a kind's code makes
// the kind again on a tessellation, under the twin's name.
TEST_F(AttributeTwins, AHolderMakesItsAttributeAgainUnderTheTwinsName) {
    auto* binormals = new BinormalAttribute(mesh, "Frame");
    std::unique_ptr<TessellationAttributeStaticMeshPrivate> twin(binormals->makeStaticMeshStorage());
    EXPECT_EQ(twin->name, "Frame");
    Core::Testing::MemoryStream stream;
    {
        Core::Serializer serializer(stream);
        twin->write(serializer);
    }
    TessellationAttributeStaticMeshPrivate read;
    Core::Serializer serializer(stream);
    read.read(serializer);
    EXPECT_EQ(read.name, "Frame");

    StaticMesh::Attr holder(TypeCode::BinormalAttribute, twin.release());
    auto* other = new Tessellation();
    TessellationAttribute* made = restoreTessellationAttribute(holder, other, {});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getTypeId(), TypeCode::BinormalAttribute);
    EXPECT_EQ(made->getName(), "Frame");
    EXPECT_EQ(other->getFirstAttributeNode()->value, made);
    ElementIndexTables tables;
    // Binormals store through a corner twin of their own: none given is a fault.
    EXPECT_EQ(Tests::messageOf([&] { made->storeElementValues(centre, nullptr, tables); }), "Should not happen");
    StaticMesh::Attr unknown(TypeCode::Vertex, nullptr);
    EXPECT_EQ(restoreTessellationAttribute(unknown, other, {}), nullptr);
}

} // namespace
} // namespace Ormel::Polygonal
