// Animations in project files and in the undo history: a saved scene loads
// back with the same library, binders, keys and motion; damaged animation
// records fail the load with a message and leave a usable session; undoing
// and redoing the making of an animation takes it out of the library and
// brings it back.

#include "Scene/SceneTestSupport.h"

#include "Core/CoreProcessTestSupport.h"
#include "Core/Persistence/ProjectFile.h"
#include "Core/Persistence/ReadBuffer.h"
#include "Core/SystemTestSupport.h"
#include "Core/Undo/UndoRedoManager.h"
#include "ErrorMessages.h"
#include "Scene/Animation/Animation.h"
#include "Scene/Persistence/ProjectBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Ormel::Scene {
namespace {

using Testing::ByteReader;
using Testing::Bytes;
using Testing::ProjectBytes;

// Every value a user can see of the scene's animations, one line each.
std::string printAnimations() {
    std::string text;
    for (Animation* animation : AnimationLibrary::scene().getAnimations()) {
        text += "animation " + animation->getName() + " group=" + animation->getGroup() +
                " length=" + std::to_string(animation->getLength()) + "\n";
        for (AnimPropertyBinder* binder : animation->listPropertyBinders()) {
            Core::Entity* target = binder->getTarget();
            text +=
                " binder kind=" + std::to_string(binder->getKind()) + " target=" +
                (target != nullptr ? target->getTypeName() + ":" + std::to_string(target->getId()) : "none") +
                " property=" + binder->getPropertyName() + "\n";
            for (AnimChannel* channel : binder->getChannel()->listSimpleChannels()) {
                auto* simple = channel->asSimple();
                text += "  " +
                        (simple->getParentChannel() != nullptr ? simple->getParentChannel()->getName() + "/"
                                                               : "") +
                        simple->getName() + " default=" + std::to_string(simple->getDefault());
                for (Keyframe* key : simple->getCurve()->listKeyframes())
                    text += " " + std::to_string(key->getTime()) + ":" + std::to_string(key->getValue()) +
                            "/" + std::to_string(key->getInterpolation());
                text += "\n";
            }
        }
    }
    return text;
}

class AnimationFiles : public Testing::SceneSession {
protected:
    // Root > Arm (Transform animated by "Swing", in group "Robots") > Hand;
    // "Fade" animates a keyframe's Value.
    void build() {
        arm = child(root(), "Arm");
        arm->setTransform(Geom::Matrix4::translation({1, 2, 3}));
        child(arm, "Hand");
        Animation* swing = AnimationLibrary::scene().createAnimation("Swing", "Robots");
        auto* binder = dynamic_cast<AnimPropertyBinderMatrix4*>(swing->getOrCreateBinder(arm, "Transform"));
        AnimChannelMatrix4* channel = binder->getMatrixChannel();
        channel->getTranslation()->addKeyframes(0, {0, 0, 0}, 1);
        channel->getTranslation()->addKeyframes(1000, {5, 0, 0}, 1);
        channel->getRotation()->getZ()->addKeyframe(500, 1.25, 0);
        channel->getRotation()->getZ()->addKeyframe(1500, 2.5, 2);
        Animation* fade = AnimationLibrary::scene().createAnimation("Fade", "");
        auto* holder = new AnimChannelSimple("holder", nullptr, 0);
        Keyframe* key = holder->addKeyframe(0, 0.5);
        auto* simple = dynamic_cast<AnimPropertyBinderSimple*>(fade->getOrCreateBinder(key, "Value"));
        simple->getSimpleChannel()->addKeyframe(0, 0);
        simple->getSimpleChannel()->addKeyframe(250, 1);
        swingId = swing->getId();
        binderId = binder->getId();
    }

    std::vector<Geom::Matrix4> motion() {
        Animation* swing = AnimationLibrary::scene().getAnimations().front();
        std::vector<Geom::Matrix4> matrices;
        for (AnimationTime t : {0, 250, 700, 1200, 2000}) {
            swing->applyAtTime(t);
            matrices.push_back(root()->getFirstChild()->getTransform());
        }
        swing->applyDefaults();
        return matrices;
    }

    Occurrence* arm = nullptr;
    std::uint32_t swingId = 0;
    std::uint32_t binderId = 0;
    Core::Testing::ScratchFolder folder;
    const std::string path = folder / "animated.olm";
};

TEST_F(AnimationFiles, AnAnimatedSceneLoadsBackTheSame) {
    build();
    const std::string animations = printAnimations();
    const std::string scene = Testing::printScene(root());
    const std::vector<Geom::Matrix4> before = motion();
    Core::OrmelFile(path).save();
    core->resetSession(true);
    EXPECT_TRUE(AnimationLibrary::scene().getAnimations().empty()) << "the reset empties the library";
    Core::OrmelFile(path).load();
    EXPECT_EQ(printAnimations(), animations);
    EXPECT_EQ(Testing::printScene(root()), scene);
    const std::vector<Geom::Matrix4> after = motion();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(after[i].isEqual(before[i], 1e-12)) << i;
    // The links work: the occurrence's component lists the binder, the
    // channel knows its binder, a key edit makes the length stale.
    Occurrence* loaded = root()->getFirstChild();
    auto* component =
        dynamic_cast<AnimationComponent*>(loaded->getComponent(TypeCode::AnimationComponent, false));
    ASSERT_NE(component, nullptr);
    ASSERT_EQ(component->getBinders().size(), 1u);
    auto* binder = dynamic_cast<AnimPropertyBinderMatrix4*>(component->getBinders().front());
    ASSERT_NE(binder, nullptr);
    EXPECT_EQ(binder->getId(), binderId);
    EXPECT_EQ(binder->getMatrixChannel()->getBinder(), binder);
    Animation* swing = AnimationLibrary::scene().getAnimations().front();
    EXPECT_EQ(swing->getId(), swingId);
    binder->getMatrixChannel()->getScale()->getY()->addKeyframe(9000, 2);
    EXPECT_EQ(swing->getLength(), 9000);
    // Unlinking after a load leaves nothing behind either.
    EXPECT_TRUE(swing->unlinkProperty(loaded, "Transform"));
    EXPECT_EQ(Core::getEntity(swingId), nullptr);
    EXPECT_EQ(loaded->getComponent(TypeCode::AnimationComponent, false), nullptr);
}

// The record of the first entity of that type code in the project.
Bytes& recordOfType(ProjectBytes& project, std::uint32_t typeCode) {
    for (Bytes& bytes : project.records) {
        ByteReader reader(bytes);
        if (reader.get<std::uint32_t>() == typeCode)
            return bytes;
    }
    throw std::runtime_error("no record of type " + std::to_string(typeCode));
}

template <class T> void overwrite(Bytes& bytes, std::size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

TEST_F(AnimationFiles, DamagedAnimationRecordsFailTheLoad) {
    build();
    const std::uint32_t armId = arm->getId();
    Core::OrmelFile(path).save();
    struct DamageCase {
        std::string name;
        std::function<void(ProjectBytes&)> damage;
        std::string message; // empty: any message
    };
    // Binder record: type, id, target, name (length and bytes), previous,
    // next, animation, channel.
    const std::size_t binderName = 12;
    const std::size_t binderAnimation = binderName + 4 + std::strlen("Transform") + 8;
    const std::vector<DamageCase> cases = {
        {"a keyframe count of 2^40",
         [](ProjectBytes& project) {
             // Curve record: type, id, hint, default, channel, count.
             overwrite<std::uint64_t>(recordOfType(project, TypeCode::AnimCurve), 4 + 4 + 4 + 8 + 4,
                                      1ull << 40);
         },
         ""},
        {"a binder's animation naming an occurrence",
         [&](ProjectBytes& project) {
             overwrite<std::uint32_t>(recordOfType(project, TypeCode::AnimPropertyBinderMatrix4),
                                      binderAnimation, armId);
         },
         "1 entity references in file " + path + " name an entity of another type"},
        {"a binder naming a property its target lacks",
         [&](ProjectBytes& project) {
             Bytes& record = recordOfType(project, TypeCode::AnimPropertyBinderMatrix4);
             std::memcpy(record.data() + binderName + 4, "Transfor!", 9);
         },
         "Invalid scene structure: binder " + std::to_string(binderId) +
             " names the missing property \"Transfor!\""},
        {"a truncated animation",
         [](ProjectBytes& project) {
             Bytes& record = recordOfType(project, TypeCode::Animation);
             record.resize(record.size() - 2);
         },
         ""},
    };
    for (const DamageCase& test : cases) {
        ProjectBytes project = ProjectBytes::load(path);
        test.damage(project);
        const std::string damaged = folder / "damaged.olm";
        project.save(damaged);
        std::string message = Tests::messageOf([&] { Core::OrmelFile(damaged).load(); });
        const std::size_t at = message.find(damaged);
        if (at != std::string::npos)
            message.replace(at, damaged.size(), path);
        if (test.message.empty())
            EXPECT_NE(message, Tests::NO_EXCEPTION) << test.name;
        else
            EXPECT_EQ(message, test.message) << test.name;
        // A usable, empty session.
        ASSERT_NE(root(), nullptr) << test.name;
        EXPECT_EQ(root()->getChildCount(), 0) << test.name;
        EXPECT_TRUE(AnimationLibrary::scene().getAnimations().empty()) << test.name;
        EXPECT_EQ(Core::getEntity(swingId), nullptr) << test.name;
        Animation* fresh = AnimationLibrary::scene().createAnimation("Fresh", "");
        fresh->getOrCreateBinder(child(root(), "New"), "Transform");
        EXPECT_EQ(AnimationLibrary::scene().getAnimations().size(), 1u) << test.name;
        core->resetSession(true);
    }
    EXPECT_EQ(Tests::messageOf([&] { Core::OrmelFile(path).load(); }), Tests::NO_EXCEPTION);
    EXPECT_EQ(AnimationLibrary::scene().getAnimations().size(), 2u);
}

// Records of older format versions, read alone: 32-bit list counts before
// 20000011, no group before 20020028.
class OldAnimationRecords : public Testing::SceneSession {
protected:
    Core::Entity* read(const Bytes& bytes, std::int32_t version) {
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

TEST_F(OldAnimationRecords, CountsAndGroupsFollowTheirVersions) {
    auto animationRecord = [](std::uint32_t id, bool group) {
        Testing::ByteWriter writer;
        writer.put(std::uint32_t{TypeCode::Animation}).put(id).string("Old");
        if (group)
            writer.string("G");
        writer.put(std::uint32_t{0});
        return writer.bytes;
    };
    const Bytes without = animationRecord(910001, false);
    auto* old = dynamic_cast<Animation*>(read(without, 20020027));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(consumed, without.size());
    EXPECT_EQ(old->getName(), "Old");
    EXPECT_EQ(old->getGroup(), "");
    EXPECT_EQ(old->getLength(), -1);
    const Bytes with = animationRecord(910002, true);
    auto* grouped = dynamic_cast<Animation*>(read(with, 20020028));
    ASSERT_NE(grouped, nullptr);
    EXPECT_EQ(consumed, with.size());
    EXPECT_EQ(grouped->getGroup(), "G");

    // A curve without keys: hint, default, channel, then the count.
    auto curveRecord = [](std::uint32_t id, bool wide) {
        Testing::ByteWriter writer;
        writer.put(std::uint32_t{TypeCode::AnimCurve})
            .put(id)
            .put(std::uint32_t{0})
            .put(2.5)
            .put(std::uint32_t{0});
        if (wide)
            writer.put(std::uint64_t{0});
        else
            writer.put(std::uint32_t{0});
        return writer.bytes;
    };
    const Bytes narrow = curveRecord(910003, false);
    auto* curve = dynamic_cast<AnimCurve*>(read(narrow, 20000010));
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(consumed, narrow.size());
    EXPECT_EQ(curve->evaluate(7), 2.5);
    const Bytes wide = curveRecord(910004, true);
    ASSERT_NE(read(wide, 20000011), nullptr);
    EXPECT_EQ(consumed, wide.size());
}

void undoAndRedoOfAnAnimation() {
    Core::Testing::ChildChecks checks;
    Core::Testing::StartFolder folder;
    Core::OrmelCore* core = Core::OrmelCore::instance();
    core->start("OrmelStudio", "2020.2.2.18", "");
    Geom::OrmelGeom::instance();
    Polygonal::OrmelPolygonal::instance();
    Mtl::OrmelMaterial::instance();
    OrmelScene* scene = OrmelScene::instance();
    core->getProperty("EnableUndoRedo").setValueAsString("True", true, false);
    Core::UndoRedoManager& manager = core->getUndoRedoManager();
    AnimationLibrary& library = AnimationLibrary::scene();

    Occurrence* arm = nullptr;
    {
        Core::UndoRedoStep* step = manager.beginStep("Add Arm");
        arm = new Occurrence("Arm", nullptr);
        scene->getRoot()->addChildUnsafe(arm);
        manager.endStep(step, false);
    }
    std::uint32_t id = 0;
    {
        Core::UndoRedoStep* step = manager.beginStep("Animate");
        Animation* animation = library.createAnimation("Swing", "G");
        auto* binder =
            dynamic_cast<AnimPropertyBinderMatrix4*>(animation->getOrCreateBinder(arm, "Transform"));
        binder->getMatrixChannel()->getTranslation()->getX()->addKeyframe(0, 0);
        binder->getMatrixChannel()->getTranslation()->getX()->addKeyframe(100, 10);
        id = animation->getId();
        manager.endStep(step, false);
    }
    const std::string animated = printAnimations();
    checks.expectEqual(std::to_string(library.getAnimations().size()), "1", "made");
    manager.undo(1);
    checks.expect(Core::lookupEntity(id) == nullptr, "undo removes the animation");
    checks.expectEqual(std::to_string(library.getAnimations().size()), "0", "undo leaves the library");
    checks.expect(arm->getComponent(TypeCode::AnimationComponent, false) == nullptr,
                  "undo removes the component");
    manager.redo(1);
    checks.expect(Core::lookupEntity(id) != nullptr, "redo brings the animation back");
    checks.expectEqual(printAnimations(), animated, "redo restores binders and keys");
    if (!library.getAnimations().empty()) {
        library.getAnimations().front()->applyAtTime(50);
        checks.expectEqual(std::to_string(arm->getTransform().m[3]), std::to_string(5.0),
                           "the redone motion plays");
        checks.expect(manager.countUndoSteps() == 2, "playing records no undo step");
    }
    checks.finish();
}

TEST(AnimationUndoDeathTest, UndoAndRedoOfAnAnimation) {
    ORMEL_EXPECT_IN_FRESH_PROCESS(undoAndRedoOfAnAnimation());
}

} // namespace
} // namespace Ormel::Scene
