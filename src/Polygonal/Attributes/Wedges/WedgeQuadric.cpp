#include "Polygonal/Attributes/Wedges/WedgeQuadric.h"

#include "Core/Persistence/Serializer.h"

#include <cmath>

namespace Ormel::Polygonal {

WedgeQuadric WedgeQuadric::scaled(double factor) const {
    return {wedgeId, quadric.scaled(factor), values};
}

WedgeQuadric WedgeQuadric::operator+(const WedgeQuadric& other) const {
    return {wedgeId, quadric + other.quadric, values.empty() ? other.values : values};
}

WedgeQuadric WedgeQuadric::interpolate(const WedgeQuadric& c0, const WedgeQuadric& c1, const WedgeQuadric& c2,
                                       double s, double t) {
    return (c0.scaled(1 - s - t) + c1.scaled(s)) + c2.scaled(t);
}

void WedgeQuadric::mergeWeighted(double& w1, WedgeQuadric& q1, double w2, const WedgeQuadric& q2) {
    const double w = w1 + w2;
    if (std::fabs(w) < 1e-12)
        return;
    q1 = (q1.scaled(w1) + q2.scaled(w2)).scaled(1 / w);
    w1 = w;
}

void WedgeQuadric::write(Core::Serializer& serializer) const {
    serializer.writeInt32(wedgeId);
    quadric.write(serializer);
    serializer.writeUInt64(values.size());
    for (const Geom::Point2& value : values)
        serializer.writeDouble(value.x).writeDouble(value.y);
}

void WedgeQuadric::read(Core::Serializer& serializer) {
    serializer.readInt32(wedgeId);
    quadric.read(serializer);
    values.clear();
    const std::uint64_t count = serializer.readListCount();
    for (std::uint64_t i = 0; i < count; ++i) {
        Geom::Point2 value;
        serializer.readDouble(value.x).readDouble(value.y);
        values.push_back(value);
    }
}

} // namespace Ormel::Polygonal
