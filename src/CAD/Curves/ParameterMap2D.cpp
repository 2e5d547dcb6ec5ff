#include "CAD/Curves/ParameterMap2D.h"

#include "Core/Persistence/Serializer.h"

namespace Ormel::CAD {

namespace {

CurvePairSampling indexSampling(const std::vector<double>& values) {
    CurvePairSampling sampling;
    sampling.first = values;
    for (std::size_t i = 0; i < values.size(); ++i)
        sampling.second.push_back(static_cast<double>(i));
    return sampling;
}

double mapAxis(const CurvePairSampling& map, double value, bool forward) {
    if (map.first.size() < 2)
        return value;
    return forward ? map.mapFirstToSecond(value) : map.mapSecondToFirst(value);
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
