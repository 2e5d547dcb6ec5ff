// Knot-vector operations of the B-spline toolkit: insertion, clamping,
// Bezier decomposition, degree elevation, knot vectors for interpolation and
// approximation, basis matrices, breaks and multiplicities.

#include "CAD/BSpline/BSplineToolkit.h"
#include "CAD/ExceptionCAD.h"

#include <algorithm>
#include <cmath>

namespace Ormel::CAD {

namespace {

int degreeOf(const PoleRow& poles, const std::vector<double>& knots) {
    const int p = static_cast<int>(knots.size()) - static_cast<int>(poles.size()) - 1;
    checkBSpline(p, knots.size(), poles.size());
    return p;
}

int exactMultiplicity(double value, const std::vector<double>& knots) {
    return static_cast<int>(std::count(knots.begin(), knots.end(), value));
}

// Distinct knot values (equal within 1e-12) with their multiplicities.
void groupKnots(const std::vector<double>& knots, std::vector<double>& values, std::vector<int>& counts) {
    values.clear();
    counts.clear();
    for (double k : knots) {
        if (!values.empty() && std::fabs(k - values.back()) <= 1e-12) {
            ++counts.back();
            continue;
        }
        values.push_back(k);
        counts.push_back(1);
    }
}

Geom::Point4 blend(double a, const Geom::Point4& x1, double b, const Geom::Point4& x2) {
    return {a * x1.x + b * x2.x, a * x1.y + b * x2.y, a * x1.z + b * x2.z, a * x1.w + b * x2.w};
}

} // namespace

void insertKnotInRows(double u, PoleGrid& rows, std::vector<double>& knots) {
    if (rows.empty() || rows[0].empty())
        throw ExceptionCAD("poles vector is empty", "", "", 0);
    const int n = static_cast<int>(rows[0].size());
    const int p = static_cast<int>(knots.size()) - n - 1;
    checkBSpline(p, knots.size(), rows[0].size());
    if (!(u <= knots.back()))
        throw ExceptionCAD("cannot add a knot after the final knot", "", "", 0);
    // Outside the domain the pole combination would reach before the first
    // pole; at full multiplicity it would divide by a zero span.
    const int s = exactMultiplicity(u, knots);
    if (u < knots[p] || u > knots[n] || s > p)
        throw ExceptionCAD("cannot add a knot outside the spline's domain", "", "", 0);
    const int k = static_cast<int>(std::upper_bound(knots.begin(), knots.end(), u) - knots.begin()) - 1;
    for (PoleRow& row : rows) {
        if (static_cast<int>(row.size()) != n)
            throw ExceptionCAD("Malformed BSpline", "", "", 0);
        PoleRow result(n + 1);
        for (int i = 0; i <= k - p; ++i)
            result[i] = row[i];
        for (int i = k - p + 1; i <= k - s; ++i) {
            const double alpha = (u - knots[i]) / (knots[i + p] - knots[i]);
            result[i] = blend(alpha, row[i], 1 - alpha, row[i - 1]);
        }
        for (int i = std::max(k - s + 1, 0); i <= n; ++i)
            result[i] = row[i - 1];
        row.swap(result);
    }
    knots.insert(knots.begin() + k + 1, u);
}

void clampToDomain(PoleRow& poles, std::vector<double>& knots) {
    int p = degreeOf(poles, knots);
    int n = static_cast<int>(poles.size());
    if (!(knots[p] < knots[n]))
        throw ExceptionCAD("Malformed BSpline", "", "", 0);
    PoleGrid grid{std::move(poles)};
    const double a = knots[p];
    while (exactMultiplicity(a, knots) < p + 1)
        insertKnotInRows(a, grid, knots);
    // Exactly p + 1 copies of the start: what comes before them is outside.
    const int lastA = static_cast<int>(std::upper_bound(knots.begin(), knots.end(), a) - knots.begin()) - 1;
    const int dropFront = lastA - p;
    knots.erase(knots.begin(), knots.begin() + dropFront);
    grid[0].erase(grid[0].begin(), grid[0].begin() + dropFront);
    n = static_cast<int>(grid[0].size());
    const double b = knots[n];
    while (exactMultiplicity(b, knots) < p + 1)
        insertKnotInRows(b, grid, knots);
    const int firstB = static_cast<int>(std::lower_bound(knots.begin(), knots.end(), b) - knots.begin());
    knots.resize(firstB + p + 1);
    grid[0].resize(firstB);
    poles = std::move(grid[0]);
}

void decomposeIntoBezier(PoleRow& poles, std::vector<double>& knots) {
    clampToDomain(poles, knots);
    const int p = degreeOf(poles, knots);
    PoleGrid grid{std::move(poles)};
    std::vector<double> values;
    std::vector<int> counts;
    groupKnots(knots, values, counts);
    for (std::size_t i = 1; i + 1 < values.size(); ++i)
        for (int m = counts[i]; m < p; ++m)
            insertKnotInRows(values[i], grid, knots);
    poles = std::move(grid[0]);
}

void elevateBSplineDegree(PoleRow& poles, std::vector<double>& knots) {
    PoleRow source = poles;
    std::vector<double> sourceKnots = knots;
    decomposeIntoBezier(source, sourceKnots);
    const int p = degreeOf(source, sourceKnots);
    std::vector<double> values;
    std::vector<int> counts;
    groupKnots(sourceKnots, values, counts);
    PoleRow result;
    std::vector<double> resultKnots;
    int lastIndex = -1;
    for (std::size_t s = 0; s + 1 < values.size(); ++s) {
        lastIndex += counts[s];
        // The piece over [values[s], values[s + 1]]: the p + 1 poles that end
        // at the last copy of its start knot.
        const int first = lastIndex - p;
        const bool shared = s > 0 && counts[s] == p;
        for (int j = shared ? 1 : 0; j <= p + 1; ++j) {
            if (j == 0) {
                result.push_back(source[first]);
            } else if (j == p + 1) {
                result.push_back(source[first + p]);
            } else {
                const double f = static_cast<double>(j) / (p + 1);
                result.push_back(blend(f, source[first + j - 1], 1 - f, source[first + j]));
            }
        }
    }
    for (std::size_t s = 0; s < values.size(); ++s) {
        const bool end = s == 0 || s + 1 == values.size();
        const int multiplicity = end ? p + 2 : std::min(counts[s], p + 1) + 1;
        resultKnots.insert(resultKnots.end(), multiplicity, values[s]);
    }
    poles = std::move(result);
    knots = std::move(resultKnots);
}

std::vector<double> makeUniformClampedKnots(int degree, int poleCount, double start, double end) {
    std::vector<double> knots(static_cast<std::size_t>(degree) + 1, start);
    const int interior = poleCount - degree - 1;
    for (int i = 1; i <= interior; ++i)
        knots.push_back(start + (static_cast<double>(i) / (poleCount - degree)) * (end - start));
    knots.insert(knots.end(), static_cast<std::size_t>(degree) + 1, end);
    return knots;
}

std::vector<double> computeApproximationKnots(int degree, int poleCount, bool useFirst,
                                              const std::vector<Geom::Point2>& parameters, bool startFlag,
                                              bool endFlag) {
    std::vector<double> v;
    for (const Geom::Point2& pair : parameters)
        v.push_back(useFirst ? pair.x : pair.y);
    std::vector<double> knots;
    if (v.empty())
        return knots;
    std::sort(v.begin(), v.end());
    const int c = static_cast<int>(v.size());
    knots.assign(static_cast<std::size_t>(degree) + 1, v.front());
    int m = poleCount - degree;
    bool endKnot = false;
    if ((startFlag ? 1 : 0) + (endFlag ? 1 : 0) < m) {
        if (startFlag) {
            const auto other = std::find_if(v.begin() + 1, v.end(), [&](double x) { return x != v.front(); });
            if (other != v.end()) {
                knots.push_back(*other);
                --m;
            }
        }
        if (endFlag) {
            --m;
            endKnot = true;
        }
    }
    const double d = m > 0 ? static_cast<double>(c - 1) / m : 0.0;
    for (int i = 1; i <= m - 1; ++i) {
        const double e = i * d;
        const int k = std::min(static_cast<int>(std::floor(e)), c - 2);
        const double a = e - k;
        knots.push_back((1 - a) * v[k] + a * v[k + 1]);
    }
    if (endKnot) {
        // The mirror of the start flag's knot: the last value below the end,
        // kept at or after the knots already placed.
        const auto other = std::find_if(v.rbegin() + 1, v.rend(), [&](double x) { return x != v.back(); });
        const double mirror = other != v.rend() ? *other : v.back();
        knots.push_back(std::max(mirror, knots.back()));
    }
    knots.insert(knots.end(), static_cast<std::size_t>(degree) + 1, v.back());
    return knots;
}

void computeBasisMatrix(int degree, const std::vector<double>& knots, const std::vector<double>& parameters,
                        std::vector<std::vector<double>>& values, std::vector<std::vector<double>>* d1,
                        std::vector<std::vector<double>>* d2) {
    const int count = static_cast<int>(knots.size()) - degree - 1;
    checkBSpline(degree, knots.size(), count < 0 ? 0 : static_cast<std::size_t>(count));
    static thread_local std::vector<double> unit;
    unit.assign(count, 0.0);
    values.assign(parameters.size(), std::vector<double>(count, 0.0));
    if (d1 != nullptr)
        d1->assign(parameters.size(), std::vector<double>(count, 0.0));
    if (d2 != nullptr)
        d2->assign(parameters.size(), std::vector<double>(count, 0.0));
    for (std::size_t row = 0; row < parameters.size(); ++row) {
        for (int i = 0; i < count; ++i) {
            unit[i] = 1.0;
            double first = 0;
            double second = 0;
            values[row][i] = evaluateScalarBSpline(degree, knots, unit, parameters[row], d1 != nullptr ? &first : nullptr,
                                                   d2 != nullptr ? &second : nullptr);
            if (d1 != nullptr)
                (*d1)[row][i] = first;
            if (d2 != nullptr)
                (*d2)[row][i] = second;
            unit[i] = 0.0;
        }
    }
}

std::vector<double> computeBreakParameters(int degree, const std::vector<double>& knots, double lower, double upper,
                                           int continuity) {
    std::vector<double> breaks;
    if (degree < 0 || knots.size() < static_cast<std::size_t>(degree) + 2)
        return breaks;
    const double domainStart = knots[degree];
    const double lastKnot = knots.back();
    std::size_t i = 1;
    while (i < knots.size()) {
        const double value = knots[i];
        int m = 1;
        while (i + m < knots.size() && std::fabs(knots[i + m] - value) <= 1e-12)
            ++m;
        if (value > domainStart && value < lastKnot && lower <= value && value <= upper &&
            static_cast<long long>(m) > static_cast<long long>(degree) - continuity)
            if (breaks.empty() || std::fabs(breaks.back() - value) > 1e-12)
                breaks.push_back(value);
        i += m;
    }
    return breaks;
}

int knotMultiplicity(double value, const std::vector<double>& knots) {
    return static_cast<int>(
        std::count_if(knots.begin(), knots.end(), [&](double k) { return std::fabs(k - value) <= 1e-12; }));
}

} // namespace Ormel::CAD
