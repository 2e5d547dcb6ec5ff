#pragma once
// The scene's measurements by id: cleared with the session, written and read
// with the Scene section of project files.

#include "Core/Events/Emitter.h"
#include "Core/Threads/Mutex.h"
#include "Scene/Measurement/Measurement.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Ormel::Core {
class Serializer;
}

namespace Ormel::Scene {


class MeasurementManager : public Core::Emitter {
public:
    class Message : public Core::Emitter::IMessage {
    public:
        enum Kind : std::int32_t {
            Removing = 0,
            Cleared = 1,
            Read = 4,
        };
        Message(Kind kind, Measurement* measurement) : kind(kind), measurement(measurement) {}
        const Kind kind;
        Measurement* const measurement;
    };

    MeasurementManager() = default;
    MeasurementManager(const MeasurementManager&) = delete;
    MeasurementManager& operator=(const MeasurementManager&) = delete;
    ~MeasurementManager() override;

    // Takes the measurement, giving it the next id.
    std::uint32_t add(std::unique_ptr<Measurement> measurement);
    Measurement* find(std::uint32_t id) const;
    std::size_t count() const;
    // Deletes every measurement (message 0 for each, then 1); ids start
    // again at 1.
    void clear();
    // The count (u32), then per measurement in id order its kind (u32) and
    // its record.
    void write(Core::Serializer& serializer) const;
    // ExceptionProductStructure "unknown measurement type (%d)" for a kind
    // outside the three; those read before it stay.
    void read(Core::Serializer& serializer);
    bool isLoaded() const { return loaded_; }

private:
    mutable Core::Mutex lock_;
    std::map<std::uint32_t, std::unique_ptr<Measurement>> measurements_;
    std::uint32_t nextId_ = 0;
    bool loaded_ = true;
};

} // namespace Ormel::Scene
