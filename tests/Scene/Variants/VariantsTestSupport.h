#pragma once
// A recorder of the scene's tree and variant messages, as "<type>" or
// "<type>:<name>" (the tree's or variant's name, "-" for none).

#include "Core/Events/Receiver.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Variants/AlternativeTree.h"
#include "Scene/Variants/Variant.h"

#include <string>
#include <vector>

namespace Ormel::Scene::Testing {

class SceneMessageLog : public Core::SynchronousReceiver {
public:
    SceneMessageLog() { OrmelScene::instance()->attach(this); }
    ~SceneMessageLog() override { OrmelScene::instance()->detach(this, false); }

    void handleMessage(Core::Emitter*, Core::Emitter::IMessage* message) override {
        const auto* typed = dynamic_cast<const OrmelScene::Message*>(message);
        if (typed == nullptr)
            return;
        std::string entry = std::to_string(typed->getType());
        if (const auto* tree = dynamic_cast<const OrmelScene::AlternativeTreeMessage*>(message))
            entry += ":" + (tree->tree != nullptr ? tree->tree->getName() : std::string("-"));
        if (const auto* variant = dynamic_cast<const OrmelScene::VariantMessage*>(message))
            entry += ":" + (variant->variant != nullptr ? variant->variant->getName() : std::string("-"));
        entries.push_back(entry);
    }
    // The entries so far, emptied.
    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(entries);
        return taken;
    }

    std::vector<std::string> entries;
};

} // namespace Ormel::Scene::Testing
