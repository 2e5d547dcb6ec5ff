#include "CAD/Curves/CurvePairSampling.h"

#include "CAD/Curves/LimitedCurve.h"
#include "CAD/ExceptionCAD.h"
#include "CAD/Module/OrmelCAD.h"
#include "Core/Persistence/Serializer.h"
#include "Core/Text/NumericHelpers.h"

#include <algorithm>
#include <cmath>

namespace Ormel::CAD {

namespace {

void readSamplingList(Core::Serializer& serializer, std::vector<double>& values) {
    values.clear();
    for (std::uint64_t i = 0, count = serializer.readListCount(); i < count; ++i) {
        double value = 0;
        serializer.readDouble(value);
        values.push_back(value);
    }
}

void writeSamplingList(Core::Serializer& serializer, const std::vector<double>& values) {
    serializer.writeUInt64(values.size());
    for (double value : values)
        serializer.writeDouble(value);
}

int samplingSpanOf(const std::vector<double>& values, double t) {
    int k = Core::findInterval(values, t, 0, -1);
    k = std::max(k, 0);
    if (static_cast<std::size_t>(k) + 1 >= values.size())
        k = static_cast<int>(values.size()) - 2;
    return k;
}

} // namespace

double mapBetweenParameterLists(const std::vector<double>& from, const std::vector<double>& to, double value) {
    const auto k = static_cast<std::size_t>(samplingSpanOf(from, value));
    const double a = from[k];
    const double d = from[k + 1] - a;
    const double f = std::fabs(d) < 1e-12 ? 0.5 : (value - a) / d;
    return (1 - f) * to[k] + f * to[k + 1];
}

void CurvePairSampling::build(const LimitedCurve& curve1, const LimitedCurve& curve2) {
    const double precision = OrmelCAD::getPrecision();
    const std::vector<double> p1 = curve1.getCriticalParameters();
    const std::vector<double> p2 = curve2.getCriticalParameters();
    const std::vector<double> q1 = curve1.projectPoints(curve2.evaluateMany(p2), precision, nullptr);
    const std::vector<double> q2 = curve2.projectPoints(curve1.evaluateMany(p1), precision, nullptr);
    constexpr double eps = 1e-12;
    // Samples projected on the wrong end of the other curve (the seam of a
    // closed curve) are left out.
    auto trimmed = [](const std::vector<double>& q, const std::vector<double>& p, std::size_t& from,
                      std::size_t& to) {
        const auto size = static_cast<std::ptrdiff_t>(q.size());
        std::ptrdiff_t i = 1;
        if (size > 1 && q[1] > p.back() - eps)
            while (i < size - 1 && q[static_cast<std::size_t>(i)] > p.back() - eps)
                ++i;
        std::ptrdiff_t j = size - 1;
        if (j >= 0 && q[static_cast<std::size_t>(j)] < p.front() + eps)
            while (j >= i && q[static_cast<std::size_t>(j)] < p.front() + eps)
                --j;
        from = static_cast<std::size_t>(i);
        to = static_cast<std::size_t>(std::max<std::ptrdiff_t>(j, i));
    };
    std::size_t i = 0, j = 0, k = 0, l = 0;
    trimmed(q1, p1, i, j);
    trimmed(q2, p2, k, l);
    first = {p1.front(), p1.back()};
    second = {p2.front(), p2.back()};
    for (std::size_t m = i; m < j; ++m) {
        first.push_back(q1[m]);
        second.push_back(p2[m]);
    }
    for (std::size_t m = k; m < l; ++m) {
        first.push_back(p1[m]);
        second.push_back(q2[m]);
    }
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
}

double CurvePairSampling::mapFirstToSecond(double t) const {
    return mapBetweenParameterLists(first, second, t);
}

double CurvePairSampling::mapSecondToFirst(double t) const {
    return mapBetweenParameterLists(second, first, t);
}

void CurvePairSampling::splitAt(double t, CurvePairSampling& left, CurvePairSampling& right) const {
    left = {};
    right = {};
    if (first.empty())
        return;
    const auto k = static_cast<std::size_t>(std::max(Core::findInterval(first, t, 0, -1), 0));
    if (k + 1 < first.size()) {
        const double s = mapFirstToSecond(t);
        left.first.assign(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        left.second.assign(second.begin(), second.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        left.first.push_back(t);
        left.second.push_back(s);
        right.first = {t};
        right.second = {s};
        right.first.insert(right.first.end(), first.begin() + static_cast<std::ptrdiff_t>(k) + 1, first.end());
        right.second.insert(right.second.end(), second.begin() + static_cast<std::ptrdiff_t>(k) + 1, second.end());
        return;
    }
    left = *this;
    right.first = {first.back(), first.back()};
    right.second = {second.back(), second.back()};
}

void CurvePairSampling::splitAtParameters(const CurvePairSampling& sampling, const std::vector<double>& parameters,
                                          std::vector<CurvePairSampling>& pieces) {
    if (parameters.empty()) {
        pieces.push_back(sampling);
        return;
    }
    CurvePairSampling current = sampling;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        CurvePairSampling left, right;
        current.splitAt(parameters[i], left, right);
        pieces.push_back(std::move(left));
        if (i + 1 == parameters.size())
            pieces.push_back(std::move(right));
        else
            current = std::move(right);
    }
}

void CurvePairSampling::write(Core::Serializer& serializer) const {
    writeSamplingList(serializer, first);
    writeSamplingList(serializer, second);
}

void CurvePairSampling::read(Core::Serializer& serializer) {
    readSamplingList(serializer, first);
    readSamplingList(serializer, second);
    // Mapping reads both lists span by span: they must pair up.
    if (first.size() != second.size()) {
        first.clear();
        second.clear();
        throw ExceptionCAD("The two parameter lists of a sampling differ in length", "", "", 0);
    }
}

} // namespace Ormel::CAD
