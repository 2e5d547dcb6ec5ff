// Trees, variants and recorded values through a project file, and how the
// load settles the main root for files of older format versions.

#include "Scene/SceneTestSupport.h"
#include "Scene/Variants/VariantComponent.h"
#include "Scene/Variants/VariantDefinition.h"
#include "Scene/Variants/VariantsTestSupport.h"

#include "Core/Entities/EntityReference.h"
#include "Core/Persistence/ProjectFile.h"
#include "Core/Persistence/ReadBuffer.h"
#include "Core/Persistence/WriteBuffer.h"
#include "Core/SystemTestSupport.h"
#include "Scene/Components/Part.h"
#include "Scene/Components/VisualBehavior.h"
#include "Geom/GeomProperties.h"
#include "Scene/Persistence/ProjectBytes.h"

#include <gtest/gtest.h>

namespace Ormel::Scene {
namespace {

using Strings = std::vector<std::string>;

template <class T> T* findByName(const std::vector<T*>& list, const std::string& name) {
    for (T* entry : list)
        if (entry->getName() == name)
            return entry;
    return nullptr;
}

class SceneSection : public Testing::SceneSession {
protected:
    Core::Testing::ScratchFolder folder;
    const std::string path = folder / "variants.olm";
};

TEST_F(SceneSection, SaveAndLoadKeepTreesVariantsAndRecordedValues) {
    Occurrence* x = child(root(), "X");
    auto* treeRoot = new Occurrence("TreeRoot", nullptr);
    child(treeRoot, "Leaf");
    auto* tree = new AlternativeTree("T", treeRoot);
    new AlternativeTree("Empty", nullptr);
    auto* v = new Variant("V", "Group", true);
    auto* w = new Variant("W", "", true);
    v->setTree(tree);
    v->viewFov = 42.5;
    v->explodedViewY = false;
    scene->setCurrentVariant(w, true);
    x->hide();
    scene->setCurrentVariant(v, true);
    ASSERT_EQ(scene->getRoot(), treeRoot);
    ASSERT_TRUE(x->getGlobalVisibility());
    const std::string mainTree = Testing::printScene(scene->getMainRoot());
    Core::OrmelFile(path).save();

    core->resetSession(true);
    Testing::SceneMessageLog log;
    Core::OrmelFile(path).load();
    // Registration during the load is silent; the load ends announcing
    // every tree.
    Strings messages = log.take();
    EXPECT_EQ(Strings(messages.end() - 2, messages.end()), (Strings{"2:T", "2:Empty"}));
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "4:V"), 0);

    ASSERT_EQ(scene->getAlternativeTrees().size(), 2u);
    AlternativeTree* t = scene->getAlternativeTrees()[0];
    EXPECT_EQ(t->getName(), "T");
    EXPECT_TRUE(t->isRegistered());
    ASSERT_NE(t->getRoot(), nullptr);
    EXPECT_EQ(t->getRoot()->getName(), "TreeRoot");
    EXPECT_EQ(t->getRoot()->getChildCount(), 1);
    EXPECT_EQ(scene->getActiveAlternativeTree(), t);
    EXPECT_EQ(scene->getRoot(), t->getRoot());
    EXPECT_EQ(Testing::printScene(scene->getMainRoot()), mainTree);

    ASSERT_EQ(scene->getVariants().size(), 2u);
    Variant* v2 = scene->getVariants()[0];
    Variant* w2 = scene->getVariants()[1];
    EXPECT_EQ(v2->getName(), "V");
    EXPECT_EQ(v2->getGroupName(), "Group");
    EXPECT_EQ(v2->getTree(), t);
    EXPECT_EQ(v2->viewFov, 42.5);
    EXPECT_FALSE(v2->explodedViewY);
    EXPECT_EQ(w2->getTree(), nullptr);
    EXPECT_EQ(scene->getCurrentVariant(), v2);

    Occurrence* x2 = scene->getMainRoot()->getFirstChild();
    ASSERT_NE(x2, nullptr);
    ASSERT_NE(x2->getComponent(TypeCode::VariantComponent, false), nullptr);
    scene->setCurrentVariant(w2, true);
    EXPECT_EQ(x2->getVisible(), Core::InheritableBool::False);
    EXPECT_EQ(scene->getRoot(), scene->getMainRoot());
    scene->setCurrentVariant(nullptr, true);
    EXPECT_TRUE(x2->getGlobalVisibility());
}

TEST_F(SceneSection, VisualBehaviourBytesFollowTheirVersions) {
    auto* behavior = new VisualBehavior(root());
    behavior->scaleSensitive = Core::InheritableBool::False;
    behavior->isExplodeCenter = true;
    behavior->outlined = Core::InheritableBool::True;
    behavior->selectionToolSensitive = Core::InheritableBool::False;
    Core::OrmelFile(path).save();
    core->resetSession(true);
    Core::OrmelFile(path).load();
    auto* back = dynamic_cast<VisualBehavior*>(root()->getComponent(TypeCode::VisualBehavior, false));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->scaleSensitive, Core::InheritableBool::False);
    EXPECT_TRUE(back->isExplodeCenter);
    EXPECT_EQ(back->outlined, Core::InheritableBool::True);
    EXPECT_EQ(back->selectionToolSensitive, Core::InheritableBool::False);

    // Five, six and seven value bytes after the component's part.
    struct Case {
        std::int32_t version;
        Testing::Bytes values;
        Core::InheritableBool outlined;
        Core::InheritableBool selectionTool;
    };
    const Case cases[] = {
        {19010000, {1, 1, 1, 0, 1}, Core::InheritableBool::False, Core::InheritableBool::Inherited},
        {19030000, {1, 1, 1, 0, 1, 0}, Core::InheritableBool::False, Core::InheritableBool::True},
        {20020037, {1, 1, 1, 0, 1, 0, 1}, Core::InheritableBool::True, Core::InheritableBool::False},
    };
    for (const Case& test : cases) {
        Testing::ByteWriter record;
        record.put(std::uint32_t{0}).put(std::uint32_t{0});
        record.bytes.insert(record.bytes.end(), test.values.begin(), test.values.end());
        Core::ReadBuffer in(record.bytes.data(), record.bytes.size());
        in.setFormatVersion(test.version);
        Core::Serializer reader(&in, nullptr);
        VisualBehavior read(Core::Entity::Unregistered{});
        read.read(reader);
        EXPECT_EQ(in.getPosition(), record.bytes.size()) << test.version;
        EXPECT_EQ(read.xRaySensitive, Core::InheritableBool::False) << test.version;
        EXPECT_EQ(read.outlined, test.outlined) << test.version;
        EXPECT_EQ(read.selectionToolSensitive, test.selectionTool) << test.version;
    }
}

// The Scene section of an older file, read against entities of the session,
// then the module's after-load step of that version.
class OldSceneSections : public Testing::SceneSession {
protected:
    void load(std::int32_t version, Occurrence* root, const std::vector<AlternativeTree*>& trees,
              AlternativeTree* active) {
        Testing::ByteWriter section;
        section.put(root != nullptr ? root->getId() : 0u).put(std::uint32_t{0});  // no measurements
        if (version >= 19000006) {
            section.put(static_cast<std::uint32_t>(trees.size()));
            for (AlternativeTree* tree : trees)
                section.put(tree->getId());
            section.put(active != nullptr ? active->getId() : 0u);
        }
        Core::ReadBuffer in(section.bytes.data(), section.bytes.size());
        in.setFormatVersion(version);
        Core::Serializer reader(&in, nullptr);
        Core::Serializer::EntityResolver resolver;
        reader.setResolver(&resolver);
        scene->readModule(reader);
        EXPECT_EQ(in.getPosition(), section.bytes.size());
        scene->afterRead(version);
    }
};

TEST_F(OldSceneSections, TheRootIsSettledAsTheVersionAsks) {
    auto* savedRoot = new Occurrence("Saved", nullptr);
    auto* formerRoot = new Occurrence("Former", nullptr);
    auto* activeRoot = new Occurrence("Active", nullptr);
    auto* former = new AlternativeTree("Ormel v2018 SceneGraph", formerRoot, false);
    auto* other = new AlternativeTree("Other", activeRoot, false);
    struct Case {
        const char* name;
        std::int32_t version;
        std::vector<AlternativeTree*> trees;
        AlternativeTree* active;
        std::string mainRoot;
        AlternativeTree* activeAfter;
    };
    const Case cases[] = {
        {"before 18040000 a new root", 18030000, {}, nullptr, "Root", nullptr},
        {"the former scene graph", 19000006, {other, former}, other, "Former", other},
        {"the active tree without the former graph", 19000006, {other}, other, "Active", nullptr},
        {"no active tree", 19000006, {other}, nullptr, "Saved", nullptr},
        {"newer files keep root and active tree", 19000007, {former, other}, other, "Saved", other},
    };
    for (const Case& test : cases) {
        Testing::SceneMessageLog log;
        load(test.version, savedRoot, test.trees, test.active);
        EXPECT_EQ(scene->getMainRoot()->getName(), test.mainRoot) << test.name;
        EXPECT_EQ(scene->getActiveAlternativeTree(), test.activeAfter) << test.name;
        EXPECT_EQ(scene->getAlternativeTrees(), test.trees) << test.name;
        Strings expected{"0"};
        for (AlternativeTree* tree : test.trees)
            expected.push_back("2:" + tree->getName());
        EXPECT_EQ(log.take(), expected) << test.name;
    }
}

TEST_F(OldSceneSections, CustomPropertiesOfOldFilesBecomeMetadata) {
    Occurrence* prototype = child(nullptr, "P");
    prototype->addUserProperty("Maker", Core::PropertyTypeCode::String)
        .setValueAsString("\"Acme\"", false, true);
    Occurrence* instance = Occurrence::createInstance(prototype, "I");
    root()->addChildUnsafe(instance);
    instance->addUserProperty("Serial", Core::PropertyTypeCode::String)
        .setValueAsString("\"42\"", false, true);
    Occurrence* plain = child(root(), "Plain");
    load(19010000, root(), {}, nullptr);

    auto metadataOf = [](Occurrence* occurrence) {
        std::string text;
        auto* metadata = dynamic_cast<Metadata*>(occurrence->getComponent(TypeCode::Metadata, false));
        if (metadata == nullptr)
            return std::string("none");
        std::vector<Core::PropertyHandle> handles;
        metadata->Core::UserPropertiesOwner::listProperties(handles);
        for (const Core::PropertyHandle& handle : handles)
            text += handle.getName() + "=" + handle.getValueAsString() + " ";
        return text;
    };
    EXPECT_EQ(metadataOf(prototype), "Maker=\"Acme\" ");
    EXPECT_EQ(metadataOf(instance), "Maker=\"Acme\" Serial=\"42\" ");
    EXPECT_EQ(metadataOf(plain), "none");
    EXPECT_EQ(prototype->getUserPropertyCount(), 0);
    EXPECT_EQ(instance->getUserPropertyCount(), 0);
}

} // namespace
} // namespace Ormel::Scene

namespace Ormel::Scene {
namespace {

// Trees and variants read from a stream outside a project load (an import)
// join the scene once the whole stream is read; an unregistered tree stays
// out.
TEST_F(SceneSection, ImportedTreesAndVariantsRegisterAfterReading) {
    auto* tree = new AlternativeTree("T", nullptr);
    auto* loose = new AlternativeTree("Loose", nullptr, false);
    auto* variant = new Variant("V", "", true);
    variant->setTree(tree);
    Core::WriteBuffer out;
    Core::Serializer writer(nullptr, &out);
    tree->saveTo(writer, false);
    loose->saveTo(writer, false);
    variant->saveTo(writer, false);

    Testing::SceneMessageLog log;
    Core::ReadBuffer in(out.getData(), out.getSize());
    Core::Serializer reader(&in, nullptr);
    Core::Serializer::EntityResolver resolver(true);
    reader.setResolver(&resolver);
    auto* treeCopy = dynamic_cast<AlternativeTree*>(Core::readEntity(reader));
    auto* looseCopy = dynamic_cast<AlternativeTree*>(Core::readEntity(reader));
    auto* variantCopy = dynamic_cast<Variant*>(Core::readEntity(reader));
    ASSERT_NE(treeCopy, nullptr);
    ASSERT_NE(looseCopy, nullptr);
    ASSERT_NE(variantCopy, nullptr);
    EXPECT_TRUE(log.entries.empty());
    reader.runAfterDeserializationCallbacks();
    EXPECT_EQ(variantCopy->getTree(), treeCopy);
    EXPECT_EQ(scene->getAlternativeTrees(), (std::vector<AlternativeTree*>{tree, treeCopy}));
    EXPECT_FALSE(looseCopy->isRegistered());
    EXPECT_EQ(scene->getVariants(), (std::vector<Variant*>{variant, variantCopy}));
    Strings messages = log.take();
    std::sort(messages.begin(), messages.end());
    EXPECT_EQ(messages, (Strings{"2:T", "4:V"}));
}

// A variant component read with fresh ids pairs its variants and definitions
// again once the stream is read.
TEST_F(SceneSection, ImportedComponentRebuildsItsDefinitions) {
    auto* variant = new Variant("V", "", false);
    auto* component = new VariantComponent();
    component->definitionFor(variant)->setValue("Visible", "False");
    Core::WriteBuffer out;
    Core::Serializer writer(nullptr, &out);
    component->saveTo(writer, false);
    variant->saveTo(writer, false);
    component->getDefinitions().begin()->second->saveTo(writer, false);

    Core::ReadBuffer in(out.getData(), out.getSize());
    Core::Serializer reader(&in, nullptr);
    Core::Serializer::EntityResolver resolver(true);
    reader.setResolver(&resolver);
    auto* componentCopy = dynamic_cast<VariantComponent*>(Core::readEntity(reader));
    auto* variantCopy = dynamic_cast<Variant*>(Core::readEntity(reader));
    auto* definitionCopy = dynamic_cast<VariantDefinition*>(Core::readEntity(reader));
    ASSERT_NE(componentCopy, nullptr);
    ASSERT_NE(variantCopy, nullptr);
    ASSERT_NE(definitionCopy, nullptr);
    EXPECT_NE(componentCopy->getId(), component->getId());
    reader.runAfterDeserializationCallbacks();
    ASSERT_EQ(componentCopy->getDefinitions().size(), 1u);
    EXPECT_EQ(componentCopy->getDefinitions().begin()->first, variantCopy);
    EXPECT_EQ(componentCopy->getDefinitions().begin()->second, definitionCopy);
    EXPECT_TRUE(definitionCopy->equals(*component->getDefinitions().begin()->second));
}

// A part's per-variant transforms read with fresh ids (an import) pair with
// the variants once the stream is read: the part is found under its new id.
TEST_F(SceneSection, ImportedPartKeepsItsVariantTransforms) {
    auto* variant = new Variant("V", "", false);
    auto* part = new Part();
    Core::WriteBuffer plain;
    Core::Serializer plainWriter(nullptr, &plain);
    part->saveTo(plainWriter, false);
    Core::WriteBuffer oneBool;
    Core::Serializer(nullptr, &oneBool).writeBool(false);

    // The record of a part without base transform ends with two false flags
    // (base transform, tessellation parameters): write the base transform
    // and one variant's matrix in their place.
    Core::WriteBuffer out;
    Core::Serializer writer(nullptr, &out);
    writer.write(plain.getData(), plain.getSize() - 2 * oneBool.getSize());
    const Geom::Matrix4 moved = Geom::Matrix4::translation({1, 2, 3});
    writer.writeBool(true);
    Geom::Matrix4Property::write(writer, Geom::Matrix4());
    writer.writeUInt64(1);
    writer.writeEntityRef(variant);
    writer.writeUInt64(1);
    Geom::Matrix4Property::write(writer, moved);
    writer.writeBool(false);
    variant->saveTo(writer, false);

    Core::ReadBuffer in(out.getData(), out.getSize());
    Core::Serializer reader(&in, nullptr);
    Core::Serializer::EntityResolver resolver(true);
    reader.setResolver(&resolver);
    auto* partCopy = dynamic_cast<Part*>(Core::readEntity(reader));
    auto* variantCopy = dynamic_cast<Variant*>(Core::readEntity(reader));
    ASSERT_NE(partCopy, nullptr);
    ASSERT_NE(variantCopy, nullptr);
    EXPECT_NE(partCopy->getId(), part->getId());
    reader.runAfterDeserializationCallbacks();
    ASSERT_NE(partCopy->getBaseTransform(), nullptr);
    ASSERT_EQ(partCopy->getVariantTransforms().size(), 1u);
    EXPECT_EQ(partCopy->getVariantTransforms().begin()->first, variantCopy);
    EXPECT_TRUE(partCopy->getVariantTransforms().begin()->second.isEqual(moved));
    EXPECT_TRUE(part->getVariantTransforms().empty());
}

} // namespace
} // namespace Ormel::Scene
