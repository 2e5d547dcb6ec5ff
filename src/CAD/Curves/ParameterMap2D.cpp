#include "CAD/Curves/ParameterMap2D.h"

#include "Core/Persistence/Serializer.h"

#include <algorithm>
#include <cmath>

namespace Ormel::CAD {

namespace {

CurvePairSampling indexSampling(const std::vector<double>& values) {
    CurvePairSampling sampling;
    sampling.first = values;
    for (std::size_t i = 0; i < values.size(); ++i)
        sampling.second.push_back(static_cast<double>(i));
    return sampling;
}

// The span holding the value: before the first break the first span, at or
// after the last break the last one (values outside extrapolate).
double mapAxisValue(const std::vector<double>& from, const std::vector<double>& to, double value) {
    const auto upper = std::upper_bound(from.begin(), from.end(), value);
    const std::ptrdiff_t span = std::clamp<std::ptrdiff_t>(upper - from.begin() - 1, 0,
                                                           static_cast<std::ptrdiff_t>(from.size()) - 2);
    const auto k = static_cast<std::size_t>(span);
    const double a = from[k];
    const double d = from[k + 1] - a;
    const double f = std::fabs(d) < 1e-12 ? 0.5 : (value - a) / d;
    return to[k] + f * (to[k + 1] - to[k]);
}

double mapAxis(const CurvePairSampling& map, double value, bool forward) {
    if (map.first.size() < 2)
        return value;
    return forward ? mapAxisValue(map.first, map.second, value) : mapAxisValue(map.second, map.first, value);
}

} // namespace

ParameterMap2D::ParameterMap2D(const std::vector<double>& uValues, const std::vector<double>& vValues)
    : uMap_(indexSampling(uValues)), vMap_(indexSampling(vValues)) {}

Geom::Point2 ParameterMap2D::mapForward(const Geom::Point2& p) const {
    if (uMap_.empty())
        return p;
    return {mapAxis(uMap_, p.x, true), mapAxis(vMap_, p.y, true)};
}

Geom::Point2 ParameterMap2D::mapBackward(const Geom::Point2& p) const {
    if (uMap_.empty())
        return p;
    return {mapAxis(uMap_, p.x, false), mapAxis(vMap_, p.y, false)};
}

void ParameterMap2D::write(Core::Serializer& serializer) const {
    uMap_.write(serializer);
    vMap_.write(serializer);
}

void ParameterMap2D::read(Core::Serializer& serializer) {
    uMap_ = {};
    vMap_ = {};
    CurvePairSampling u, v;
    u.read(serializer);
    v.read(serializer);
    uMap_ = std::move(u);
    vMap_ = std::move(v);
}

} // namespace Ormel::CAD
