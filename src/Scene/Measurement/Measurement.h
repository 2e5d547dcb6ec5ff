#pragma once
// The measurements of the scene (distance, angle, radius) as the manager
// keeps them: an id, a kind, and a record of their own in project files.
// The kinds themselves come with the viewer's measurement features.

#include <cstdint>

namespace Ormel::Core {
class Serializer;
}

namespace Ormel::Scene {

class Measurement {
public:
    enum Kind : std::int32_t {
        Distance = 0,
        Angle = 1,
        Radius = 2,
    };

    Measurement() = default;
    Measurement(const Measurement&) = delete;
    Measurement& operator=(const Measurement&) = delete;
    virtual ~Measurement() = default;

    virtual Kind getKind() const = 0;
    virtual void write(Core::Serializer& serializer) const = 0;
    virtual void read(Core::Serializer& serializer) = 0;

    std::uint32_t getId() const { return id_; }

private:
    friend class MeasurementManager;
    std::uint32_t id_ = 0;
};

} // namespace Ormel::Scene
