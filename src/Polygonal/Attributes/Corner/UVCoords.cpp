#include "Polygonal/Attributes/Corner/UVCoords.h"

#include "Core/Persistence/Serializer.h"

#include <cmath>

namespace Ormel::Polygonal {

bool UVCoords::operator==(const UVCoords& other) const {
    return std::fabs(getU() - other.getU()) <= 1e-12 && std::fabs(getV() - other.getV()) <= 1e-12;
}

double UVCoords::distance(const UVCoords& other) const {
    return toPoint3().distance(other.toPoint3());
}

void UVCoords::write(Core::Serializer& serializer) const {
    serializer.writeFloat(u).writeFloat(v);
}

void UVCoords::read(Core::Serializer& serializer) {
    float nu = 0;
    float nv = 0;
    serializer.readFloat(nu).readFloat(nv);
    u = nu;
    v = nv;
}

UVCoords UVCoords::interpolate(const UVCoords& c0, const UVCoords& c1, const UVCoords& c2, double s, double t) {
    return c0 * (1 - s - t) + c1 * s + c2 * t;
}

} // namespace Ormel::Polygonal
