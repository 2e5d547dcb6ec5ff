#pragma once
// A fresh session per material test (the material module started, the
// session reset before and after), small images made in memory, and a
// receiver that records the kinds of the messages it is sent.

#include "Core/Events/Receiver.h"
#include "Core/Image/Image.h"
#include "Core/OrmelCore.h"
#include "Material/Images/ImageDB.h"
#include "Material/Images/ImageRef.h"
#include "Material/Library/MaterialLibrary.h"
#include "Material/Material.h"
#include "Material/OrmelMaterial.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::Mtl::Testing {

class MaterialSession : public ::testing::Test {
protected:
    void SetUp() override {
        module = OrmelMaterial::instance();
        core = Core::OrmelCore::instance();
        core->setSessionFile("");
        core->resetSession(true);
    }
    void TearDown() override { core->resetSession(true); }

    MaterialLibrary& library() { return module->getLibrary(); }
    ImageDB& images() { return module->getImageDB(); }
    MaterialPattern* pattern(const std::string& name) { return library().getPattern(name); }
    Material* create(const std::string& patternName, const std::string& name = "m") {
        return library().createMaterial(name, pattern(patternName), true);
    }

    OrmelMaterial* module = nullptr;
    Core::OrmelCore* core = nullptr;
};

// A width x height RGBA image of one colour; alpha below 1 makes it
// transparent.
inline Core::Image makeImage(std::int32_t width, std::int32_t height, double alpha = 1.0) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 200;
        pixels[i + 1] = 100;
        pixels[i + 2] = 50;
        pixels[i + 3] = static_cast<std::uint8_t>(alpha * 255);
    }
    Core::Image image(width, height, 8, 4, pixels.data(), false);
    image.updateTransparency();
    return image;
}

// Records the kind of every message of type M it is sent.
template <class M> class KindRecorder : public Core::SynchronousReceiver {
public:
    void handleMessage(Core::Emitter*, Core::Emitter::IMessage* message) override {
        if (const auto* typed = dynamic_cast<const M*>(message))
            kinds.push_back(typed->kind);
    }
    std::vector<std::int32_t> kinds;
};

// Attaches a recorder for its lifetime.
template <class M> class Listening {
public:
    explicit Listening(Core::Emitter& emitter) : emitter_(emitter) { emitter_.attach(&recorder); }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;
    ~Listening() { emitter_.detach(&recorder, false); }
    KindRecorder<M> recorder;

private:
    Core::Emitter& emitter_;
};

} // namespace Ormel::Mtl::Testing
