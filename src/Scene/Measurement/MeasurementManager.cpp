#include "Scene/Measurement/MeasurementManager.h"

#include "Core/Exception.h"
#include "Core/Persistence/Serializer.h"
#include "Scene/Measurement/Measurement.h"
#include "Scene/Module/ExceptionProductStructure.h"

namespace Ormel::Scene {

MeasurementManager::~MeasurementManager() = default;

std::uint32_t MeasurementManager::add(std::unique_ptr<Measurement> measurement) {
    Core::ThreadLock lock(lock_);
    const std::uint32_t id = ++nextId_;
    measurement->id_ = id;
    measurements_[id] = std::move(measurement);
    return id;
}

Measurement* MeasurementManager::find(std::uint32_t id) const {
    Core::ThreadLock lock(lock_);
    auto found = measurements_.find(id);
    return found != measurements_.end() ? found->second.get() : nullptr;
}

std::size_t MeasurementManager::count() const {
    Core::ThreadLock lock(lock_);
    return measurements_.size();
}

void MeasurementManager::clear() {
    Core::ThreadLock lock(lock_);
    for (auto& entry : measurements_) {
        sendMessage(new Message(Message::Removing, entry.second.get()));
        entry.second.reset();
    }
    measurements_.clear();
    nextId_ = 0;
    sendMessage(new Message(Message::Cleared, nullptr));
}

void MeasurementManager::write(Core::Serializer& serializer) const {
    Core::ThreadLock lock(lock_);
    serializer.writeUInt32(static_cast<std::uint32_t>(measurements_.size()));
    for (const auto& entry : measurements_) {
        serializer.writeUInt32(static_cast<std::uint32_t>(entry.second->getKind()));
        entry.second->write(serializer);
    }
}

void MeasurementManager::read(Core::Serializer& serializer) {
    loaded_ = false;
    std::uint32_t count = 0;
    serializer.readUInt32(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int32_t kind = 0;
        serializer.readInt32(kind);
        if (kind < Measurement::Distance || kind > Measurement::Radius) {
            loaded_ = true;
            throw ExceptionProductStructure("unknown measurement type (%d)", "", "", 0, kind);
        }
        // The three kinds come with the viewer's measurement features.
        loaded_ = true;
        throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
    }
    loaded_ = true;
}

} // namespace Ormel::Scene
