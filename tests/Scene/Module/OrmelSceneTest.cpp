// The scene module: its setting, its part in session resets, its factory's
// range and the messages on its emitter.

#include "Scene/SceneTestSupport.h"

#include <gtest/gtest.h>

namespace Ormel::Scene {
namespace {

class SceneModule : public Testing::SceneSession {};

class SceneMessages : public Core::SynchronousReceiver {
public:
    void handleMessage(Core::Emitter*, Core::Emitter::IMessage* message) override {
        if (const auto* typed = dynamic_cast<const OrmelScene::Message*>(message))
            types.push_back(typed->getType());
    }
    std::vector<std::int32_t> types;
};

TEST_F(SceneModule, AnimationSamplingReadsTenWithTheDefaultOne) {
    const Core::PropertyHandle sampling = scene->getProperty("AnimationSampling");
    ASSERT_TRUE(sampling.isBound());
    EXPECT_EQ(sampling.getValueAsString(), "10");
    EXPECT_EQ(sampling.getDefaultValue(), "1");
    EXPECT_EQ(sampling.getGroup(), "Animation");
    EXPECT_EQ(scene->getModuleName(), "Scene");
    EXPECT_TRUE(scene->getUnitTests().empty());
    EXPECT_EQ(scene->getUnitTest(0), nullptr);
}

TEST_F(SceneModule, AResetDeletesTheRootThenMakesANewOne) {
    Occurrence* old = root();
    child(old, "Child");
    SceneMessages messages;
    scene->attach(&messages);
    core->resetSession(true);
    scene->detach(&messages, true);
    EXPECT_EQ(messages.types, (std::vector<std::int32_t>{1, 0}));
    ASSERT_NE(root(), nullptr);
    EXPECT_EQ(root()->getName(), "Root");
    EXPECT_EQ(root()->getChildCount(), 0);
    EXPECT_EQ(scene->currentOccurrencesText(true, true), std::to_string(root()->getId()));
    EXPECT_EQ(scene->currentOccurrencesText(false, false), "[]");
}

TEST_F(SceneModule, DestroyingAMaterialLeavesNoOccurrenceHoldingIt) {
    Mtl::OrmelMaterial* module = Mtl::OrmelMaterial::instance();
    Mtl::Material* red = module->getLibrary().createMaterial("red", module->getLibrary().getPattern("color"), true);
    Occurrence* holder = child(root(), "Holder");
    holder->setMaterial(red);
    Core::EntitiesByType doomed;
    doomed[TypeCode::Material].insert(red);
    scene->beforeEntitiesDeleted(doomed);
    EXPECT_EQ(holder->getMaterial(), nullptr);
    EXPECT_TRUE(holder->isMaterialSet());
}

} // namespace
} // namespace Ormel::Scene
