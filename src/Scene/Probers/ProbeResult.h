#pragma once
// What one probe found, as handed to a prober's callback, and the form the
// scene events give it to scripts.

#include "Geom/Point3.h"

#include <cstdint>
#include <vector>

namespace Ormel::Geom {
class Localizable;
}

namespace Ormel::Scene {

class Occurrence;

struct ProbeResult {
    // Only valid while the query holds the scene lock; reports use the id,
    // taken under that lock, since the occurrence may be gone by then.
    Occurrence* occurrence = nullptr;
    std::uint32_t occurrenceId = 0;
    std::vector<Geom::Localizable*> path;
    Geom::Localizable* hit = nullptr;
    Geom::Point3 point{0, 0, 0};
    // Ray probes: the hit primitive's two parameters and index. Sphere probes:
    // the second contact point in `secondPoint`.
    double u = 0;
    double v = 0;
    std::int32_t index = 0;
    Geom::Point3 secondPoint{0, 0, 0};
};

// The payload of the onRayProbe and onSphereProbe events.
struct ProberInfo {
    std::uint32_t occurrence = 0;
    Geom::Point3 position{0, 0, 0};
};

} // namespace Ormel::Scene
