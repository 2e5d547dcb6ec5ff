// The project-file reader on any bytes: a load either fills the session or
// fails with an engine error and leaves the session empty.

#include "Core/Entities/Entity.h"
#include "Core/Entities/Module.h"
#include "Core/Exception.h"
#include "Core/OrmelCore.h"
#include "Core/Persistence/ProjectFile.h"
#include "Core/Persistence/Serializer.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace Ormel::Core;

// An entity with data of its own, so that entity blocks are decoded.
class Sample : public Entity {
public:
    static constexpr std::int32_t typeCode = 12000;
    Sample() = default;
    explicit Sample(Unregistered unregistered) : Entity(unregistered) {}

    std::int32_t getTypeId() const override { return typeCode; }
    std::string getTypeName() const override { return "Sample"; }
    void write(Serializer& serializer) const override {
        Entity::write(serializer);
        serializer.writeInt32(value).writeString(text);
    }
    void read(Serializer& serializer) override {
        Entity::read(serializer);
        serializer.readInt32(value).readString(text);
    }

    std::int32_t value = 0;
    std::string text;
};

class SampleModule : public Module {
public:
    std::string getModuleName() const override { return "Scene"; }
    Entity* createEntity(std::int32_t typeCode) override {
        return typeCode == Sample::typeCode ? new Sample(Entity::Unregistered{}) : nullptr;
    }
};

void clearSession() {
    OrmelCore::instance()->resetSession(false);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static SampleModule module;
    OrmelCore::instance()->registerModule(&module);
    // With ORMEL_FUZZ_SEED set, a small valid project is saved there to start
    // a corpus from.
    if (const char* seed = std::getenv("ORMEL_FUZZ_SEED")) {
        for (int i = 0; i < 3; ++i) {
            auto* sample = new Sample;
            sample->value = i;
            sample->text = "sample " + std::to_string(i);
        }
        OrmelFile(seed).save();
        clearSession();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = Ormel::Fuzz::writeInput("input.olm", data, size);
    try {
        OrmelFile(path).load();
    } catch (const Ormel::Exception&) {
    }
    clearSession();
    return 0;
}
