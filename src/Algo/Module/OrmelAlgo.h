#pragma once
// The Algo module object: names the module and holds its one setting,
// DisableGPUAlgorithms, which switches visibility rendering from the GPU to
// ray tracing. Created on first use of instance(); its initialisation
// registers it with the Core. Each change of the setting is announced
// through the module's emitter with a Message naming the property.

#include "Core/Entities/Module.h"
#include "Core/Entities/PropertyKinds.h"
#include "Core/Events/Emitter.h"
#include "Core/Memory/Singleton.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::Algo {

class OrmelAlgo : public Core::Singleton<OrmelAlgo>, public Core::Module, public Core::Emitter {
public:
    // Sent when a property of the module changed; it names the property.
    class Message : public Core::Emitter::IMessage {
    public:
        explicit Message(std::string propertyName) : propertyName(std::move(propertyName)) {}
        const std::string propertyName;
    };

    ORMEL_PROPERTY(DisableGPUAlgorithms, Ormel::Core::BooleanProperty, true, "HiddenRemoval", "False");

    ~OrmelAlgo() override;

    // "Algo" for both.
    std::string getModuleName() const override;
    std::string getOwnerName() const override;
    // The base's properties, then DisableGPUAlgorithms.
    void listProperties(std::vector<Core::PropertyHandle>& list) override;

    // Sends a Message with the property's name.
    void propertyChanged(const std::string& name) override;

    bool getDisableGPUAlgorithms() const { return disableGPUAlgorithms_; }

protected:
    void initialize() override;

private:
    friend class Core::Singleton<OrmelAlgo>;
    OrmelAlgo();

    bool disableGPUAlgorithms_ = false;
};

// Refuses a buffer a script asked for whose size (count times bytes, in 64
// bits) overflows or exceeds the physical memory: ExceptionAlgo "Requested
// size is too large (%s)". Returns the size in bytes.
std::uint64_t checkAllocationSize(std::uint64_t count, std::uint64_t bytesPerElement);

} // namespace Ormel::Algo
