// De Boor evaluation with first and second derivatives, one algorithm over
// three kinds of coefficients (scalars, homogeneous poles, rows of poles),
// and the rational curve and surface points built on it.

#include "CAD/BSpline/BSplineToolkit.h"
#include "CAD/ExceptionCAD.h"

#include <algorithm>
#include <cmath>

namespace Ormel::CAD {

namespace {

// y = a * x1 + b * x2 (y may be x1 or x2).
void combine(double& y, double a, const double& x1, double b, const double& x2) {
    y = a * x1 + b * x2;
}
void combine(Geom::Point4& y, double a, const Geom::Point4& x1, double b, const Geom::Point4& x2) {
    y = {a * x1.x + b * x2.x, a * x1.y + b * x2.y, a * x1.z + b * x2.z, a * x1.w + b * x2.w};
}
void combine(PoleRow& y, double a, const PoleRow& x1, double b, const PoleRow& x2) {
    y.resize(x1.size());
    for (std::size_t i = 0; i < x1.size(); ++i)
        combine(y[i], a, x1[i], b, x2[i]);
}
// y += c * (x1 - x2).
void addDifference(double& y, double c, const double& x1, const double& x2) {
    y += c * (x1 - x2);
}
void addDifference(Geom::Point4& y, double c, const Geom::Point4& x1, const Geom::Point4& x2) {
    y.x += c * (x1.x - x2.x);
    y.y += c * (x1.y - x2.y);
    y.z += c * (x1.z - x2.z);
    y.w += c * (x1.w - x2.w);
}
void addDifference(PoleRow& y, double c, const PoleRow& x1, const PoleRow& x2) {
    for (std::size_t i = 0; i < y.size(); ++i)
        addDifference(y[i], c, x1[i], x2[i]);
}
void setZero(double& y, const double&) {
    y = 0;
}
void setZero(Geom::Point4& y, const Geom::Point4&) {
    y = {};
}
void setZero(PoleRow& y, const PoleRow& like) {
    y.assign(like.size(), {});
}

// The span of u (clamped into the domain): knots[k] < u <= knots[k + 1], or
// p for u at or before the domain start.
int findSpan(int p, int n, const std::vector<double>& knots, double& u) {
    if (!(u > knots[p])) {
        u = knots[p];
        return p;
    }
    if (u > knots[n])
        u = knots[n];
    const auto first = knots.begin() + p + 1;
    const auto last = knots.begin() + n + 1;
    return static_cast<int>(std::lower_bound(first, last, u) - knots.begin()) - 1;
}

// De Boor on the p + 1 coefficients of one span: `knots` points at the
// knot of index k - p and `coefficients` at the coefficient of index k - p
// (k the span of u). The work arrays are kept per thread and per kind, so
// that a warm evaluation allocates nothing.
template <class T>
void deBoorOnSpan(int p, const double* knots, const T* coefficients, double u, T& point, T* d1, T* d2) {
    static thread_local std::vector<T> d;
    static thread_local std::vector<T> e1;
    static thread_local std::vector<T> e2;
    const bool first = d1 != nullptr || d2 != nullptr;
    const bool second = d2 != nullptr;
    d.resize(p + 1);
    if (first)
        e1.resize(p + 1);
    if (second)
        e2.resize(p + 1);
    for (int j = 0; j <= p; ++j) {
        d[j] = coefficients[j];
        if (first)
            setZero(e1[j], d[j]);
        if (second)
            setZero(e2[j], d[j]);
    }
    for (int r = 1; r <= p; ++r) {
        for (int j = 0; j <= p - r; ++j) {
            const double left = knots[r + j];
            const double right = knots[p + 1 + j];
            const double span = right - left;
            double alpha = 0;
            double beta = 0;
            if (std::fabs(span) >= 1e-12) {
                alpha = (u - left) / span;
                beta = 1 / span;
            }
            if (second) {
                combine(e2[j], 1 - alpha, e2[j], alpha, e2[j + 1]);
                addDifference(e2[j], 2 * beta, e1[j + 1], e1[j]);
            }
            if (first) {
                combine(e1[j], 1 - alpha, e1[j], alpha, e1[j + 1]);
                addDifference(e1[j], beta, d[j + 1], d[j]);
            }
            combine(d[j], 1 - alpha, d[j], alpha, d[j + 1]);
        }
    }
    if (d1 != nullptr)
        *d1 = e1[0];
    if (d2 != nullptr)
        *d2 = e2[0];
    point = d[0];
}

template <class T>
T deBoor(int p, const std::vector<double>& knots, const std::vector<T>& coefficients, double u, T* d1, T* d2) {
    const int n = static_cast<int>(coefficients.size());
    checkBSpline(p, knots.size(), coefficients.size());
    const int k = findSpan(p, n, knots, u);
    T point;
    deBoorOnSpan(p, knots.data() + (k - p), coefficients.data() + (k - p), u, point, d1, d2);
    return point;
}

Geom::Point3 xyz(const Geom::Point4& p) {
    return {p.x, p.y, p.z};
}

} // namespace

void checkBSpline(int degree, std::size_t knotCount, std::size_t coefficientCount) {
    if (degree < 0 || coefficientCount < static_cast<std::size_t>(degree) + 1 ||
        knotCount != coefficientCount + static_cast<std::size_t>(degree) + 1)
        throw ExceptionCAD("Malformed BSpline", "", "", 0);
}

double evaluateScalarBSpline(int degree, const std::vector<double>& knots, const std::vector<double>& coefficients,
                             double u, double* d1, double* d2) {
    return deBoor(degree, knots, coefficients, u, d1, d2);
}

Geom::Point4 evaluateHomogeneousBSpline(int degree, const std::vector<double>& knots, const PoleRow& poles, double u,
                                        Geom::Point4* d1, Geom::Point4* d2) {
    return deBoor(degree, knots, poles, u, d1, d2);
}

PoleRow evaluateBSplineRows(int degree, const std::vector<double>& knots, const PoleGrid& rows, double u, PoleRow* d1,
                            PoleRow* d2) {
    return deBoor(degree, knots, rows, u, d1, d2);
}

Geom::Point3 evaluateRationalCurve(int degree, const std::vector<double>& knots, const PoleRow& poles, double u,
                                   Geom::Point3* d1, Geom::Point3* d2) {
    Geom::Point4 a1;
    Geom::Point4 a2;
    const Geom::Point4 a = evaluateHomogeneousBSpline(degree, knots, poles, u, d1 != nullptr || d2 != nullptr ? &a1 : nullptr,
                                                      d2 != nullptr ? &a2 : nullptr);
    const Geom::Point3 c = xyz(a) / a.w;
    Geom::Point3 c1;
    if (d1 != nullptr || d2 != nullptr)
        c1 = (xyz(a1) - c * a1.w) / a.w;
    if (d1 != nullptr)
        *d1 = c1;
    if (d2 != nullptr)
        *d2 = (xyz(a2) - c1 * (2 * a1.w) - c * a2.w) / a.w;
    return c;
}

Geom::Point3 evaluateRationalSurface(int degreeU, const std::vector<double>& knotsU, int degreeV,
                                     const std::vector<double>& knotsV, const PoleGrid& poles, bool uMajor, double u,
                                     double v, Geom::Point3* dU, Geom::Point3* dV, Geom::Point3* dUU,
                                     Geom::Point3* dVV, Geom::Point3* dUV) {
    const std::size_t rows = poles.size();
    const std::size_t columns = rows == 0 ? 0 : poles[0].size();
    for (const PoleRow& row : poles)
        if (row.size() != columns)
            throw ExceptionCAD("Malformed BSpline", "", "", 0);
    const std::size_t nu = uMajor ? rows : columns;
    const std::size_t nv = uMajor ? columns : rows;
    checkBSpline(degreeU, knotsU.size(), nu);
    checkBSpline(degreeV, knotsV.size(), nv);
    // The row-index direction first ("r"), then the other ("c").
    const int degreeR = uMajor ? degreeU : degreeV;
    const int degreeC = uMajor ? degreeV : degreeU;
    const std::vector<double>& knotsR = uMajor ? knotsU : knotsV;
    const std::vector<double>& knotsC = uMajor ? knotsV : knotsU;
    double r = uMajor ? u : v; // clamped into the domain by the span search
    double c = uMajor ? v : u;
    Geom::Point3* dR = uMajor ? dU : dV;
    Geom::Point3* dC = uMajor ? dV : dU;
    Geom::Point3* dRR = uMajor ? dUU : dVV;
    Geom::Point3* dCC = uMajor ? dVV : dUU;
    const bool wantR = dR != nullptr || dRR != nullptr || dUV != nullptr;
    const bool wantC = dC != nullptr || dCC != nullptr || dUV != nullptr;
    // Only the (degreeR + 1) x (degreeC + 1) poles of the two spans take
    // part: they are copied into per-thread rows, and the rows are blended
    // there, so that a warm evaluation allocates nothing.
    const int kR = findSpan(degreeR, static_cast<int>(uMajor ? nu : nv), knotsR, r);
    const int kC = findSpan(degreeC, static_cast<int>(uMajor ? nv : nu), knotsC, c);
    static thread_local PoleGrid local;
    static thread_local PoleRow row;
    static thread_local PoleRow rowR1;
    static thread_local PoleRow rowR2;
    local.resize(static_cast<std::size_t>(degreeR) + 1);
    for (int i = 0; i <= degreeR; ++i) {
        const PoleRow& source = poles[static_cast<std::size_t>(kR - degreeR + i)];
        local[i].assign(source.begin() + (kC - degreeC), source.begin() + (kC + 1));
    }
    deBoorOnSpan(degreeR, knotsR.data() + (kR - degreeR), local.data(), r, row, wantR ? &rowR1 : nullptr,
                 dRR != nullptr ? &rowR2 : nullptr);
    const double* spanKnotsC = knotsC.data() + (kC - degreeC);
    Geom::Point4 ac;
    Geom::Point4 acc;
    Geom::Point4 a;
    deBoorOnSpan(degreeC, spanKnotsC, row.data(), c, a, wantC ? &ac : nullptr, dCC != nullptr ? &acc : nullptr);
    Geom::Point4 ar;
    Geom::Point4 arc;
    Geom::Point4 arr;
    if (wantR)
        deBoorOnSpan(degreeC, spanKnotsC, rowR1.data(), c, ar, dUV != nullptr ? &arc : nullptr,
                     static_cast<Geom::Point4*>(nullptr));
    if (dRR != nullptr)
        deBoorOnSpan(degreeC, spanKnotsC, rowR2.data(), c, arr, static_cast<Geom::Point4*>(nullptr),
                     static_cast<Geom::Point4*>(nullptr));
    const double w = a.w;
    const Geom::Point3 A = xyz(a);
    const Geom::Point3 point = A / w;
    auto first = [&](const Geom::Point4& ad) { return (xyz(ad) * w - A * ad.w) / (w * w); };
    auto second = [&](const Geom::Point4& ad, const Geom::Point4& add) {
        return ((xyz(add) * w - A * add.w) * (w * w) - (xyz(ad) * w - A * ad.w) * (2 * w * ad.w)) / (w * w * w * w);
    };
    if (dR != nullptr)
        *dR = first(ar);
    if (dC != nullptr)
        *dC = first(ac);
    if (dRR != nullptr)
        *dRR = second(ar, arr);
    if (dCC != nullptr)
        *dCC = second(ac, acc);
    if (dUV != nullptr) {
        // With Au, Av the derivatives along u and v whatever the storage.
        const Geom::Point4& au = uMajor ? ar : ac;
        const Geom::Point4& av = uMajor ? ac : ar;
        *dUV = ((xyz(arc) * w + xyz(au) * av.w - xyz(av) * au.w - A * arc.w) * (w * w) -
                (xyz(au) * w - A * au.w) * (2 * w * av.w)) /
               (w * w * w * w);
    }
    return point;
}

} // namespace Ormel::CAD
