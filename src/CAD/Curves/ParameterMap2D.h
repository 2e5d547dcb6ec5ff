#pragma once
// Re-parameterises a rectangle of surface parameters axis by axis: each
// break value of an axis maps to its index, so that every span between two
// breaks has length 1 in index space. The tessellator triangulates faces in
// that space (mapForward = to index space, mapBackward = from it).

#include "CAD/Curves/CurvePairSampling.h"
#include "Geom/Point2.h"

#include <vector>

namespace Ormel::Core {
class Serializer;
} // namespace Ormel::Core

namespace Ormel::CAD {

class ParameterMap2D {
public:
    ParameterMap2D() = default;
    ParameterMap2D(const std::vector<double>& uValues, const std::vector<double>& vValues);

    // An axis with fewer than two values maps as the identity.
    Geom::Point2 mapForward(const Geom::Point2& p) const;
    Geom::Point2 mapBackward(const Geom::Point2& p) const;
    Geom::Point2 toIndexSpace(const Geom::Point2& p) const { return mapForward(p); }
    Geom::Point2 fromIndexSpace(const Geom::Point2& p) const { return mapBackward(p); }

    const CurvePairSampling& getUMap() const { return uMap_; }
    const CurvePairSampling& getVMap() const { return vMap_; }

    void write(Core::Serializer& serializer) const;
    // ExceptionCAD when an axis has lists of different lengths.
    void read(Core::Serializer& serializer);

private:
    CurvePairSampling uMap_;
    CurvePairSampling vMap_;
};

} // namespace Ormel::CAD
