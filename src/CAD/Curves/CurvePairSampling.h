#pragma once
// A correspondence between the parameters of two curves that describe the
// same geometry: two parallel increasing lists, second[i] matching first[i],
// mapped piecewise-linearly either way. Empty lists mean "no correspondence":
// users then take the parameters as equal.

#include <vector>

namespace Ormel::Core {
class Serializer;
} // namespace Ormel::Core

namespace Ormel::CAD {

class LimitedCurve;

struct CurvePairSampling {
    std::vector<double> first;
    std::vector<double> second;

    bool empty() const { return first.empty(); }
    // Samples both curves, projects each sample on the other curve and
    // pairs the sorted parameters by rank. The lists must be empty.
    void build(const LimitedCurve& curve1, const LimitedCurve& curve2);
    // Linear in the span holding t, extrapolated beyond the ends; the
    // middle of the span for a span shorter than 1e-12. Needs two entries.
    double mapFirstToSecond(double t) const;
    double mapSecondToFirst(double t) const;
    // Cut at parameter t of the first curve; both pieces hold (t, map(t)).
    void splitAt(double t, CurvePairSampling& left, CurvePairSampling& right) const;
    // n increasing cut parameters give n + 1 pieces, appended in order.
    static void splitAtParameters(const CurvePairSampling& sampling, const std::vector<double>& parameters,
                                  std::vector<CurvePairSampling>& pieces);

    void write(Core::Serializer& serializer) const;
    // ExceptionCAD when the lists differ in length.
    void read(Core::Serializer& serializer);

    bool operator==(const CurvePairSampling& other) const = default;
};

// The piecewise-linear interpolation shared by the sampling and the
// two-axis parameter map: `value` located in `from`, carried into `to`.
double mapBetweenParameterLists(const std::vector<double>& from, const std::vector<double>& to, double value);

} // namespace Ormel::CAD
