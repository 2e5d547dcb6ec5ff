#pragma once
// A session fixture for the mesh tests (the Polygonal module registered, the
// entity table cleared before and after each test) and a receiver that
// counts what a mesh tells it.

#include "Core/Entities/EntityTable.h"
#include "Core/Exception.h"
#include "Core/Events/Receiver.h"
#include "Core/OrmelCore.h"
#include "Polygonal/Mesh/Mesh.h"
#include "Polygonal/Module/OrmelPolygonal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Ormel::Polygonal::Testing {

// The message of the engine exception the call raises, or "no error".
inline std::string errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Exception& error) {
        return error.getMessage();
    }
    return "no error";
}

// Destroys every entity as a session reset does: the modules first forget
// what they list (images of the material module...), so that nothing keeps
// an entity destroyed here.
inline void clearEntities() {
    Core::OrmelCore* core = Core::OrmelCore::instance();
    core->setResetting(true);
    const std::vector<Core::Module*> modules = core->getModulesInDependencyOrder();
    for (auto module = modules.rbegin(); module != modules.rend(); ++module)
        (*module)->clearSession();
    core->getDataBase().destroyAllEntities();
    core->setResetting(false);
}

class MeshSession : public ::testing::Test {
protected:
    void SetUp() override {
        OrmelPolygonal::instance();
        clearEntities();
    }
    void TearDown() override {
        Core::OrmelCore* core = Core::OrmelCore::instance();
        core->setLoading(false);
        core->setUndoing(false);
        clearEntities();
    }
};

// Counts the notifications of each kind and the detachments.
class CountingReceiver : public Core::SynchronousReceiver {
public:
    ~CountingReceiver() override {
        if (emitter_ != nullptr)
            emitter_->detach(this, false);
    }

    void follow(Core::Emitter& emitter) {
        emitter.addReceiver(this);
        emitter_ = &emitter;
    }
    void handleMessage(Core::Emitter*, Core::Emitter::IMessage* message) override {
        const auto* notification = dynamic_cast<const Mesh::Notification*>(message);
        if (notification == nullptr)
            ++others;
        else if (notification->kind == Mesh::Notification::Changed)
            ++changed;
        else
            ++destroyed;
    }
    void detached(Core::Emitter* emitter) override {
        ++detachments;
        if (emitter == emitter_)
            emitter_ = nullptr;
    }
    bool isAttached() const { return emitter_ != nullptr; }

    int changed = 0;
    int destroyed = 0;
    int others = 0;
    int detachments = 0;

private:
    Core::Emitter* emitter_ = nullptr;
};

} // namespace Ormel::Polygonal::Testing
