// Scenes through project files: a whole scene saved, reset and loaded back
// prints the same; a deep chain travels; records of older format versions
// read by their own layout; a loaded scene saves to the same bytes.

#include "Scene/SceneTestSupport.h"

#include "Core/Entities/EntityReference.h"
#include "Core/Persistence/ProjectFile.h"
#include "Core/Persistence/ReadBuffer.h"
#include "Core/SystemTestSupport.h"
#include "Polygonal/Builder/StaticMeshBuilder.h"
#include "Scene/Persistence/ProjectBytes.h"

#include <gtest/gtest.h>

namespace Ormel::Scene {
namespace {

using Core::InheritableBool;

class RoundTrip : public Testing::SceneSession {
protected:
    Mtl::Material* material(const std::string& name) {
        Mtl::OrmelMaterial* module = Mtl::OrmelMaterial::instance();
        return module->getLibrary().createMaterial(name, module->getLibrary().getPattern("color"), true);
    }

    // Three levels, instances of a prototype with metadata, set and unset
    // values (a set null material among them), a part over a tessellation.
    void buildScene() {
        Occurrence* assembly = child(root(), "Assembly");
        assembly->setMaterial(material("red"));
        assembly->setTransform(Geom::Matrix4::translation({1, 2, 3}));
        Occurrence* sub = child(assembly, "Sub");
        sub->setVisible(InheritableBool::False);
        Occurrence* leaf = child(sub, "Leaf");
        Part* part = createPart(leaf);
        new TessellatedShape(part, Testing::makeTriangle());
        part->setTransform(Geom::Matrix4::scaling({2, 2, 2}));
        part->setTessellationParameters(0.5, 10, 0.25, true, "FastUV", 1, 0, false, true);

        Occurrence* prototype = child(root(), "Proto");
        prototype->setMaterial(material("blue"));
        Component* metadata = prototype->addComponent(TypeCode::Metadata);
        metadata->getUserPropertiesOwner()->addUserProperty("Key", Core::PropertyTypeCode::String)
            .setValueAsString("\"value\"", false, false);
        auto* first = new Occurrence(prototype);
        assembly->addChildUnsafe(first);
        Occurrence* second = child(assembly, "Second", prototype);
        second->setMaterial(nullptr);
        second->addComponent(TypeCode::Metadata);
    }

    void saveResetLoad(const std::string& path) {
        Core::OrmelFile(path).save();
        core->resetSession(true);
        Core::OrmelFile(path).load();
    }

    Core::Testing::ScratchFolder folder;
};

TEST_F(RoundTrip, AWholeSceneLoadsBackTheSame) {
    buildScene();
    const std::string before = Testing::printScene(root());
    const std::uint32_t rootId = root()->getId();
    saveResetLoad(folder / "scene.olm");
    ASSERT_NE(root(), nullptr);
    EXPECT_EQ(root()->getId(), rootId);
    EXPECT_EQ(Testing::printScene(root()), before);
    // The links work as before: messages reach the instances, the prototype
    // sees them.
    Occurrence* prototype = root()->getChildren().back();
    ASSERT_EQ(prototype->getName(), "Proto");
    EXPECT_EQ(prototype->getInstances().size(), 2u);
    prototype->setName("Renamed");
    EXPECT_EQ(root()->getChildren().front()->getChildren()[1]->getName(), "Renamed");
}

TEST_F(RoundTrip, APartOverAStaticMeshLoadsBack) {
    Occurrence* leaf = child(root(), "Static");
    Part* part = createPart(leaf);
    auto* mesh = new Polygonal::StaticMesh();
    {
        Polygonal::StaticMeshBuilder builder(*mesh);
        Polygonal::StaticMeshBuilder::Part& piece = builder.addPart();
        piece.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        piece.addFaceGroup().triangles.push_back({0, 1, 2});
        builder.commit();
    }
    new TessellatedShape(part, mesh);
    ASSERT_EQ(mesh->triangleCount(), 1);
    const std::string before = Testing::printScene(root());
    saveResetLoad(folder / "static.olm");
    EXPECT_EQ(Testing::printScene(root()), before);
}

TEST_F(RoundTrip, ALoadedSceneSavesTheSameBytes) {
    buildScene();
    Core::OrmelFile(folder / "first.olm").save();
    core->resetSession(true);
    Core::OrmelFile(folder / "first.olm").load();
    Core::OrmelFile(folder / "second.olm").save();
    const Testing::ProjectBytes first = Testing::ProjectBytes::load(folder / "first.olm");
    const Testing::ProjectBytes second = Testing::ProjectBytes::load(folder / "second.olm");
    EXPECT_EQ(first.records, second.records);
}

TEST_F(RoundTrip, AChainAHundredThousandDeepTravels) {
    constexpr int depth = 100000;
    Occurrence* last = child(root(), "Top");
    for (int i = 1; i < depth; ++i)
        last = child(last, "");
    last->setName("Bottom");
    saveResetLoad(folder / "chain.olm");
    int levels = 0;
    Occurrence* node = root();
    while (node->getFirstChild() != nullptr) {
        ASSERT_EQ(node->getChildCount(), 1);
        node = node->getFirstChild();
        ++levels;
    }
    EXPECT_EQ(levels, depth);
    EXPECT_EQ(node->getName(), "Bottom");
    root()->getFirstChild()->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(root()->getChildCount(), 0);
}

// Records of older format versions, read alone.
class OldRecords : public Testing::SceneSession {
protected:
    Core::Entity* read(const Testing::Bytes& bytes, std::int32_t version) {
        Core::ReadBuffer buffer(bytes.data(), bytes.size());
        buffer.setFormatVersion(version);
        Core::Serializer serializer(&buffer, nullptr);
        Core::Serializer::EntityResolver resolver;
        serializer.setResolver(&resolver);
        Core::Entity* entity = Core::readEntity(serializer);
        consumed = buffer.getPosition();
        serializer.runAfterDeserializationCallbacks();
        return entity;
    }
    std::size_t consumed = 0;
};

TEST_F(OldRecords, OccurrenceCountsAre32BitBefore20000011) {
    Testing::OccurrenceRecord record;
    record.id = 900001;
    record.name = "Old";
    record.visible = 1;
    const Testing::Bytes narrow = record.encode(false);
    Core::Entity* entity = read(narrow, 20000010);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(consumed, narrow.size());
    auto* occurrence = static_cast<Occurrence*>(entity);
    EXPECT_EQ(occurrence->getName(), "Old");
    EXPECT_EQ(occurrence->getVisible(), InheritableBool::False);
    entity->destroyIfRequested(Core::Entity::deletion);

    record.id = 900002;
    const Testing::Bytes wide = record.encode(true);
    entity = read(wide, 20000011);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(consumed, wide.size());
    entity->destroyIfRequested(Core::Entity::deletion);
}

TEST_F(OldRecords, PartFieldsFollowTheirVersions) {
    // Owner none, no shapes, a translation, then what each version holds.
    auto partRecord = [](std::uint32_t id, bool initial, bool variants, bool parameters) {
        Testing::ByteWriter writer;
        writer.put(std::uint32_t{12002}).put(id).put(std::uint32_t{0});
        if (initial)
            writer.put(std::uint32_t{0});
        writer.put(std::uint32_t{0}).put(std::uint32_t{0});
        for (int i = 0; i < 16; ++i)
            writer.put(i % 5 == 0 ? 1.0 : (i == 3 ? 7.0 : 0.0));
        if (variants)
            writer.put(std::uint8_t{0});
        if (parameters) {
            writer.put(std::uint8_t{1}).put(0.5).put(-1.0).put(0.1).put(std::uint8_t{1});
            writer.put(std::int32_t{2}).put(std::int32_t{1}).put(0.0).put(std::uint8_t{0}).put(std::uint8_t{0});
        }
        return writer.bytes;
    };
    struct Case {
        std::int32_t version;
        bool initial, variants, parameters;
    };
    std::uint32_t id = 900100;
    for (const Case& test : {Case{19020017, false, false, false}, Case{20000007, false, true, false},
                             Case{20000011, true, true, false}, Case{20020037, true, true, true}}) {
        const Testing::Bytes bytes = partRecord(++id, test.initial, test.variants, test.parameters);
        auto* part = dynamic_cast<Part*>(read(bytes, test.version));
        ASSERT_NE(part, nullptr) << test.version;
        EXPECT_EQ(consumed, bytes.size()) << test.version;
        EXPECT_TRUE(part->getTransform().isEqual(Geom::Matrix4::translation({7, 0, 0}))) << test.version;
        EXPECT_EQ(part->getTessellationParameters() != nullptr, test.parameters) << test.version;
        part->destroyIfRequested(Core::Entity::deletion);
    }
}

} // namespace
} // namespace Ormel::Scene
