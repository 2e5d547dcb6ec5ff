// Static meshes saved and read back: every array, range, line run and joint
// survives, in memory and through a project file; streams of every older
// layout (made here byte by byte) read as their layout says; damaged streams
// fail with their message without reading past or reserving beyond what the
// stream holds (AddressSanitizer watches).

#include "PolygonalTestSupport.h"
#include "StaticMeshTestSupport.h"

#include "Core/ByteStreamTestSupport.h"
#include "Core/Entities/Entity.h"
#include "Core/Entities/EntityTable.h"
#include "Core/Persistence/ProjectFile.h"
#include "Core/Persistence/Serializer.h"
#include "Material/Material.h"
#include "Material/OrmelMaterial.h"
#include "Polygonal/Attributes/Framework/TessellationAttribute.h"
#include "Polygonal/Joints/PlaceholderJoint.h"
#include "Polygonal/Module/TypeCodes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <unistd.h>

namespace Ormel::Polygonal {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes payloadOf(const StaticMesh& mesh, bool littleEndian = true) {
    Core::Testing::MemoryStream stream;
    stream.littleEndian = littleEndian;
    Core::Serializer serializer(stream);
    mesh.writeData(serializer);
    return stream.bytes;
}

// Reads a payload into a fresh mesh; the mesh, or the error's message.
struct ReadResult {
    std::unique_ptr<StaticMesh> mesh;
    std::string error;
    std::size_t largestRead = 0;
    std::size_t callbacks = 0;
};

ReadResult readPayload(const Bytes& bytes, std::int32_t formatVersion = -1, bool littleEndian = true) {
    Core::Testing::MemoryStream stream(bytes);
    stream.formatVersion = formatVersion;
    stream.littleEndian = littleEndian;
    Core::Serializer serializer(stream);
    ReadResult result;
    result.mesh = std::make_unique<StaticMesh>(Core::Entity::Unregistered{});
    result.error = Testing::errorOf([&] { result.mesh->readData(serializer); });
    result.largestRead = stream.largestRead;
    result.callbacks = serializer.countAfterDeserializationCallbacks();
    return result;
}

// A stored payload written value by value, with named positions for the
// damage tests. Counts are 64-bit from format version 20000011 on.
class Payload {
public:
    explicit Payload(std::int32_t version) : version_(version) {}

    bool atLeast(std::int32_t version) const { return version_ < 0 || version_ >= version; }
    template <class T> void put(T value) {
        const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + sizeof value);
    }
    void count(std::uint64_t n) {
        if (atLeast(20000011))
            put<std::uint64_t>(n);
        else
            put<std::uint32_t>(static_cast<std::uint32_t>(n));
    }
    void mark(const std::string& name) { marks[name] = bytes.size(); }
    void doubles(std::initializer_list<double> values) {
        for (double v : values)
            put(v);
    }
    void ints(std::initializer_list<std::int32_t> values) {
        for (std::int32_t v : values)
            put(v);
    }

    Bytes bytes;
    std::map<std::string, std::size_t> marks;

private:
    std::int32_t version_;
};

// Three vertices, a triangle, a two-point polyline, a point, one UV channel,
// one range, one plain holder, one styled line run and, where the layout has
// them, curvatures, colours and 256 joints (none set: ids 0).
Payload fixture(std::int32_t version, std::int32_t holderType = 0, std::int32_t normals = 3) {
    Payload p(version);
    p.mark("vertexMerged");
    p.count(3);
    p.ints({0, 1, 2});
    p.count(3);
    p.doubles({0, 0, 0, 1, 0, 0, 0, 1, 0});
    p.count(2);
    p.doubles({0, 0, 5, 1, 0, 5});
    p.mark("triangles");
    p.count(1);
    p.mark("triangle");
    p.ints({0, 1, 2});
    p.count(0);
    p.count(1);
    p.count(2);
    p.ints({0, 1});
    p.count(1);
    p.doubles({9, 9, 9});
    p.count(1);
    p.doubles({1, 0.5, 0});
    if (p.atLeast(20020000)) {
        p.count(1);
        p.doubles({0, 0, 1});
    }
    p.count(static_cast<std::uint64_t>(normals));
    for (std::int32_t i = 0; i < normals; ++i)
        p.doubles({0, 0, 1});
    p.count(3);
    for (int i = 0; i < 3; ++i) {
        p.doubles({0.5, 0, 0.5});
        if (p.atLeast(20020002))
            p.doubles({-1});
    }
    p.count(1);
    p.count(3);
    p.doubles({0, 0, 1, 0, 0, 1});
    p.put<std::uint64_t>(1);
    p.ints({0});
    p.put<std::uint32_t>(0);
    p.mark("range");
    p.ints({0, 1, -1, 0});
    if (p.atLeast(19020004))
        p.put<std::uint32_t>(7);
    p.put<std::uint64_t>(1);
    p.mark("holder");
    p.ints({holderType});
    p.ints({3});
    p.count(1);
    p.ints({0});
    p.count(1);
    p.ints({0});
    p.put<std::uint64_t>(1);
    p.ints({0});
    p.put<std::uint8_t>(1);
    p.doubles({2.5});
    p.ints({1, 3});
    p.doubles({1, 0, 0, 1});
    p.ints({0, 1});
    if (p.atLeast(20020002))
        p.put<std::uint32_t>(9);
    if (p.atLeast(19000017)) {
        p.count(3);
        for (int i = 0; i < 3; ++i)
            p.doubles({1, 2, 1, 0, 0, 0, 1, 0});
    }
    if (p.atLeast(19020014)) {
        p.count(3);
        for (int i = 0; i < 3; ++i)
            p.doubles({0.25, 0.5, 0.75, 1});
    }
    if (p.atLeast(20000007)) {
        p.count(256);
        for (int i = 0; i < 256; ++i)
            p.put<std::uint32_t>(0);
        p.count(256);
        for (int i = 0; i < 256; ++i)
            for (int k = 0; k < 16; ++k)
                p.put<double>(k % 5 == 0 ? 1 : 0);
        p.count(3);
        for (int i = 0; i < 3; ++i) {
            if (p.atLeast(20020008))
                p.ints({3, 0, 255, 1});
            else
                for (std::uint8_t b : {3, 0, 255, 1})
                    p.put<std::uint8_t>(b);
        }
        p.count(3);
        for (int i = 0; i < 3; ++i)
            for (float w : {0.5f, 0.25f, 0.125f, 0.125f})
                p.put(w);
    }
    return p;
}

class StaticMeshStorageTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        Mtl::OrmelMaterial::instance();
        MeshSession::SetUp();
    }

    // A mesh with every array, two UV channels, ranges (one with a
    // material), a plain holder, a styled line run and two joints.
    StaticMesh* fullMesh() {
        auto* mesh = new StaticMesh();
        mesh->editVertices() = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh->editVertexMerged() = {0, 1, 2, 0};
        mesh->setMergedVertexCount(3);
        mesh->editTriangles() = {{0, 1, 2}};
        mesh->editQuadrangles() = {{0, 1, 2, 3}};
        mesh->editLinesVertices() = {{0, 0, 1}, {0, 0, 2}, {0, 0, 3}};
        mesh->editLines() = {{0, 1, 2}, {2, 0}};
        mesh->editPoints() = {{5, 5, 5}, {6, 6, 6}};
        mesh->editPointsColors() = {{1, 0, 0}, {0, 1, 0}};
        mesh->editPointsNormals() = {{0, 0, 1}, {0, 1, 0}};
        mesh->editNormals().assign(4, {0, 0, 1});
        mesh->editTangents() = {{1, 0, 0, 1}, {1, 0, 0, -1}, {0, 1, 0, 1}, {0, 1, 0, -1}};
        mesh->addUVChannel(3);
        mesh->addUVChannel(0);
        mesh->editUVs(3) = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        mesh->editUVs(0) = {{0.5, 0}, {0.5, 1}, {0.25, 1}, {0.25, 0}};
        mesh->editCurvatures().assign(4, Geom::Curvatures(1, -1, {1, 0, 0}, {0, 1, 0}));
        mesh->editVertexColors().assign(4, {0.1, 0.2, 0.3, 0.4});
        material = new Mtl::Material("steel", nullptr, false);
        Testing::addRange(*mesh, material, 0, 1, 0, 1).externalId = 7;
        Testing::addRange(*mesh, nullptr, -1, 0);
        mesh->editAttributes().push_back(std::make_unique<StaticMesh::Attr>());
        auto run = std::make_unique<StaticMesh::StylizedLines>(0, 2, 9);
        run->styled = true;
        run->style.width = 2.5;
        run->style.type = 1;
        run->style.pattern = 0x0f0f;
        run->style.color = {1, 0.5, 0, 1};
        mesh->editStylizedLines().push_back(std::move(run));
        first = new PlaceholderJoint();
        second = new PlaceholderJoint();
        mesh->addJoint(first, Geom::Matrix4::translation({1, 0, 0}), false);
        mesh->addJoint(second, Geom::Matrix4::identity(), false);
        mesh->editJointIndices() = {{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}};
        mesh->editJointWeights().assign(4, {0.5f, 0.5f, 0.f, 0.f});
        EXPECT_EQ(Testing::meshFault(*mesh), "");
        return mesh;
    }

    // Every entity written with its references, then read into an emptied
    // session; the entity that had the given id.
    template <class T> T* roundTrip(const Core::Entity& entity, bool littleEndian = true) {
        Core::Testing::MemoryStream stream;
        stream.littleEndian = littleEndian;
        {
            Core::Serializer serializer(stream);
            entity.saveTo(serializer, true);
        }
        const std::uint32_t id = entity.getId();
        Testing::clearEntities();
        stream.position = 0;
        Core::Serializer serializer(stream);
        Core::Serializer::EntityResolver resolver;
        serializer.setResolver(&resolver);
        while (!stream.eof())
            if (Core::readEntity(serializer) == nullptr)
                break;
        serializer.runAfterDeserializationCallbacks();
        return dynamic_cast<T*>(Core::getEntity(id));
    }

    Mtl::Material* material = nullptr;
    PlaceholderJoint* first = nullptr;
    PlaceholderJoint* second = nullptr;
};

TEST_F(StaticMeshStorageTest, AnEmptyMeshWritesTwentyThreeCountsAndTheMergedVertexCount) {
    StaticMesh mesh;
    const Bytes bytes = payloadOf(mesh);
    EXPECT_EQ(bytes.size(), 188u);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), 188);
    ReadResult read = readPayload(bytes);
    EXPECT_EQ(read.error, "no error");
    EXPECT_EQ(read.callbacks, 1u);
    EXPECT_TRUE(read.mesh->isChanged());
}

TEST_F(StaticMeshStorageTest, EveryArrayRangeRunAndJointSurvivesInMemoryInEitherByteOrder) {
    for (bool littleEndian : {true, false}) {
        SCOPED_TRACE(littleEndian ? "little-endian" : "big-endian");
        StaticMesh* original = fullMesh();
        const std::uint32_t materialId = material->getId();
        const std::uint32_t jointIds[] = {first->getId(), second->getId()};
        const Bytes written = payloadOf(*original);

        auto* loaded = roundTrip<StaticMesh>(*original, littleEndian);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(payloadOf(*loaded), written);
        ASSERT_EQ(loaded->getDressedPolys().size(), 2u);
        ASSERT_NE(loaded->getDressedPolys()[0]->material, nullptr);
        EXPECT_EQ(loaded->getDressedPolys()[0]->material->getId(), materialId);
        EXPECT_EQ(loaded->getDressedPolys()[0]->externalId, 7u);
        EXPECT_EQ(loaded->getStylizedLines()[0]->style.pattern, 0x0f0f);
        EXPECT_EQ(loaded->getStylizedLines()[0]->externalId, 9u);
        EXPECT_EQ(loaded->getUVArray(3)[2].x, 1);
        EXPECT_EQ(loaded->getTangents()[1].w, -1);
        ASSERT_EQ(loaded->getJoints().size(), 2u);
        EXPECT_EQ(loaded->getJoints()[0]->getId(), jointIds[0]);
        EXPECT_EQ(loaded->getJoints()[1]->getId(), jointIds[1]);
        // The joints are followed once the whole load has been read.
        EXPECT_EQ(loaded->getFollowedJoints().size(), 2u);
        EXPECT_TRUE(loaded->isChanged());
        Testing::clearEntities();
    }
}

TEST_F(StaticMeshStorageTest, AMeshSurvivesASavedProject) {
    Core::OrmelCore* core = Core::OrmelCore::instance();
    StaticMesh* original = fullMesh();
    const std::uint32_t meshId = original->getId();
    const Bytes written = payloadOf(*original);
    const std::string path = "/tmp/ormel-static-mesh-test-" + std::to_string(static_cast<long>(getpid())) + ".olm";
    Core::OrmelFile(path).save();
    Testing::clearEntities();
    Core::OrmelFile(path).load();
    std::remove(path.c_str());
    auto* loaded = dynamic_cast<StaticMesh*>(Core::getEntity(meshId));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(payloadOf(*loaded), written);
    EXPECT_EQ(loaded->getFollowedJoints().size(), 2u);
    EXPECT_NE(loaded->getDressedPolys()[0]->material, nullptr);
    core->setSessionFile("");
}

TEST_F(StaticMeshStorageTest, EveryOlderLayoutReadsAsItsVersionSays) {
    struct Layout {
        std::int32_t version;
        bool pointNormals;
        double tangentW;
        std::uint32_t rangeId;
        std::uint32_t runId;
        std::size_t curvatures;
        std::size_t colors;
        std::size_t joints;
    };
    const Layout layouts[] = {
        {-1, true, -1, 7, 9, 3, 3, 256},        {20020037, true, -1, 7, 9, 3, 3, 256},
        {20020007, true, -1, 7, 9, 3, 3, 256},  {20020001, true, 1, 7, 0, 3, 3, 256},
        {20019999, false, 1, 7, 0, 3, 3, 256},  {20000010, false, 1, 7, 0, 3, 3, 256},
        {20000006, false, 1, 7, 0, 3, 3, 0},    {19020013, false, 1, 7, 0, 3, 0, 0},
        {19020003, false, 1, 0, 0, 3, 0, 0},    {19000016, false, 1, 0, 0, 0, 0, 0},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.version);
        ReadResult read = readPayload(fixture(layout.version).bytes, layout.version);
        ASSERT_EQ(read.error, "no error");
        const StaticMesh& mesh = *read.mesh;
        EXPECT_EQ(mesh.getTriangles().size(), 1u);
        EXPECT_EQ(mesh.getLines(), (std::vector<StaticMesh::Polyline>{{0, 1}}));
        EXPECT_EQ(mesh.getPointsNormals().size(), layout.pointNormals ? 1u : 0u);
        ASSERT_EQ(mesh.getTangents().size(), 3u);
        EXPECT_EQ(mesh.getTangents()[0].x, 0.5);
        EXPECT_EQ(mesh.getTangents()[0].z, 0.5);
        EXPECT_EQ(mesh.getTangents()[0].w, layout.tangentW);
        EXPECT_EQ(mesh.getDressedPolys()[0]->externalId, layout.rangeId);
        EXPECT_EQ(mesh.getStylizedLines()[0]->externalId, layout.runId);
        EXPECT_EQ(mesh.getStylizedLines()[0]->style.width, 2.5);
        EXPECT_EQ(mesh.getCurvatures().size(), layout.curvatures);
        EXPECT_EQ(mesh.getVertexColors().size(), layout.colors);
        EXPECT_EQ(mesh.getJoints().size(), layout.joints);
        EXPECT_EQ(mesh.getInverseBindMatricesList().size(), layout.joints);
        EXPECT_EQ(read.callbacks, layout.joints != 0 ? 1u : 0u);
        if (layout.joints != 0) {
            EXPECT_EQ(mesh.getJointIndices()[2], (Geom::Vector4I{3, 0, 255, 1}));
            EXPECT_EQ(mesh.getJointWeights()[0].y, 0.25f);
        } else {
            EXPECT_TRUE(mesh.getJointIndices().empty() && mesh.getJointWeights().empty());
        }
    }
}

TEST_F(StaticMeshStorageTest, OldCountsAreNarrowButHolderCountsStayWide) {
    const Payload narrow = fixture(20000010);
    const Payload wide = fixture(20000011);
    std::uint32_t triangleCount = 0;
    std::memcpy(&triangleCount, narrow.bytes.data() + narrow.marks.at("triangles"), 4);
    EXPECT_EQ(triangleCount, 1u);
    EXPECT_EQ(narrow.marks.at("triangle") - narrow.marks.at("triangles"), 4u);
    EXPECT_EQ(wide.marks.at("triangle") - wide.marks.at("triangles"), 8u);
    // The range's own count stays 8 bytes in both: the holder's type code
    // follows it.
    std::uint64_t rangeCount = 0;
    std::memcpy(&rangeCount, narrow.bytes.data() + narrow.marks.at("range") - 16, 8);
    EXPECT_EQ(rangeCount, 1u);
}

TEST_F(StaticMeshStorageTest, DamagedStreamsFailWithTheirMessage) {
    struct Damage {
        const char* name;
        std::function<void(Payload&)> apply;
        std::string message;
    };
    auto patch = [](Payload& p, const std::string& mark, std::size_t offset, auto value) {
        std::memcpy(p.bytes.data() + p.marks.at(mark) + offset, &value, sizeof value);
    };
    const std::vector<Damage> damages = {
        {"triangle count 2^40", [&](Payload& p) { patch(p, "triangles", 0, std::uint64_t(1) << 40); },
         "unable to read a 32 bits integer"},
        {"triangle count 2^31 - 1",
         [&](Payload& p) { patch(p, "triangles", 0, std::uint64_t(0x7fffffff)); },
         "unable to read a 32 bits integer"},
        {"vertexMerged count 2^31 - 1 on a stream cut short",
         [&](Payload& p) {
             patch(p, "vertexMerged", 0, std::uint64_t(0x7fffffff));
             p.bytes.resize(p.marks.at("vertexMerged") + 100);
         },
         "unable to read a 32 bits integer"},
        {"vertex index equal to the count", [&](Payload& p) { patch(p, "triangle", 8, std::int32_t(3)); },
         "invalid static mesh: triangles: vertex index outside the vertices"},
        {"range past the end", [&](Payload& p) { patch(p, "range", 4, std::int32_t(2)); },
         "invalid static mesh: dressedPolys: range outside the polygons"},
        {"negative range start", [&](Payload& p) { patch(p, "range", 0, std::int32_t(-1)); },
         "invalid static mesh: dressedPolys: range outside the polygons"},
        {"vertexMerged naming a later vertex", [&](Payload& p) { patch(p, "vertexMerged", 8, std::int32_t(2)); },
         "invalid static mesh: vertexMerged: entry after its own vertex"},
        {"holder type 4999", [&](Payload& p) { patch(p, "holder", 0, std::int32_t(4999)); },
         "invalid static mesh: unknown attribute type 4999"},
        {"holder type 4001 (a vertex)", [&](Payload& p) { patch(p, "holder", 0, std::int32_t(4001)); },
         "invalid static mesh: unknown attribute type 4001"},
        {"holder type 4040 (a static mesh)", [&](Payload& p) { patch(p, "holder", 0, std::int32_t(4040)); },
         "invalid static mesh: unknown attribute type 4040"},
        {"truncated in the joints", [&](Payload& p) { p.bytes.resize(p.bytes.size() - 20); },
         "unable to read the float"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        Payload p = fixture(-1);
        damage.apply(p);
        ReadResult read = readPayload(p.bytes);
        EXPECT_EQ(read.error, damage.message);
        EXPECT_LE(read.largestRead, std::size_t(1) << 20);
        EXPECT_EQ(read.callbacks, 0u);
    }
    ReadResult shortNormals = readPayload(fixture(-1, 0, 2).bytes);
    EXPECT_EQ(shortNormals.error, "invalid static mesh: normals: not one per vertex");
}

TEST_F(StaticMeshStorageTest, ADamagedMeshInAProjectStreamIsDroppedWithItsReferences) {
    StaticMesh* original = fullMesh();
    original->editTriangles()[0][2] = 4;
    const std::uint32_t meshId = original->getId();
    auto* loaded = roundTrip<StaticMesh>(*original);
    EXPECT_EQ(loaded, nullptr);
    EXPECT_EQ(Core::getEntity(meshId), nullptr);
}

TEST_F(StaticMeshStorageTest, AHolderOfAnAttributeKindReadsBackItsTwin) {
    StaticMesh* original = fullMesh();
    using Twin = TessellationAttribute::TessellationAttributeStaticMeshPrivate;
    original->editAttributes().push_back(
        std::make_unique<StaticMesh::Attr>(TypeCode::TextureCoordinatesAttribute, new Twin("second layout")));
    const Bytes written = payloadOf(*original);
    auto* loaded = roundTrip<StaticMesh>(*original);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(payloadOf(*loaded), written);
    const StaticMesh::Attr& holder = *loaded->getAttributes().back();
    EXPECT_EQ(holder.typeCode, TypeCode::TextureCoordinatesAttribute);
    auto* twin = dynamic_cast<const Twin*>(holder.storage);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->name, "second layout");
    EXPECT_EQ(twin->owner, &holder);
}

} // namespace
} // namespace Ormel::Polygonal
