#include "CAD/Surfaces/NURBSSurface.h"

#include "CAD/ExceptionCAD.h"
#include "CAD/Module/OrmelCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "Core/Entities/PropertiesOwner.h"
#include "Core/Persistence/Serializer.h"
#include "Geom/Matrix4.h"

#include <algorithm>
#include <cmath>

namespace Ormel::CAD {

namespace {

constexpr std::int32_t surfacePeriodicFlagsVersion = 19020005;
constexpr double oneDegree = 0.017453292519943295;

[[noreturn]] void malformedSurface() {
    throw ExceptionCAD("Malformed BSpline", "", "", 0);
}

// The pole count a degree and a knot vector imply, or -1 when the knots
// cannot carry degree + 1 poles.
long long impliedPoleCount(int degree, const std::vector<double>& knots) {
    if (degree < 0)
        return -1;
    const long long count = static_cast<long long>(knots.size()) - degree - 1;
    return count >= degree + 1 ? count : -1;
}

void checkSurfaceKnots(int degree, const std::vector<double>& knots) {
    if (impliedPoleCount(degree, knots) < 0)
        malformedSurface();
    for (std::size_t i = 0; i < knots.size(); ++i)
        if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1]))
            malformedSurface();
}

void checkSurfacePole(const Geom::Point4& pole) {
    if (!std::isfinite(pole.x) || !std::isfinite(pole.y) || !std::isfinite(pole.z) || !std::isfinite(pole.w) ||
        !(pole.w > 0))
        malformedSurface();
}

// The whole definition, with the store in the given layout.
void checkSurfaceDefinition(int degreeU, int degreeV, const std::vector<double>& knotsU,
                            const std::vector<double>& knotsV, const PoleGrid& poles, bool uMajor) {
    checkSurfaceKnots(degreeU, knotsU);
    checkSurfaceKnots(degreeV, knotsV);
    const auto nU = static_cast<std::size_t>(impliedPoleCount(degreeU, knotsU));
    const auto nV = static_cast<std::size_t>(impliedPoleCount(degreeV, knotsV));
    if (poles.size() != (uMajor ? nU : nV))
        malformedSurface();
    for (const PoleRow& row : poles) {
        if (row.size() != (uMajor ? nV : nU))
            malformedSurface();
        for (const Geom::Point4& pole : row)
            checkSurfacePole(pole);
    }
}

int nearestKnotIndex(const std::vector<double>& knots, double value) {
    for (std::size_t i = 0; i < knots.size(); ++i)
        if (std::fabs(knots[i] - value) <= 1e-12)
            return static_cast<int>(i);
    return -1;
}

// The rows (one knot vector) restricted to [a, b] inside their domain: both
// ends raised to full multiplicity and the outer poles dropped, then spans
// halved (widest first, the earliest of equal ones) until the rows have as
// many poles as before.
void restrictSurfaceRows(int degree, std::vector<double>& knots, PoleGrid& rows, double a, double b) {
    const std::size_t originalCount = rows.front().size();
    for (double& end : {std::ref(a), std::ref(b)}) {
        const int index = nearestKnotIndex(knots, end);
        if (index >= 0)
            end = knots[index];
    }
    while (knotMultiplicity(a, knots) < degree + 1)
        insertKnotInRows(a, rows, knots);
    while (knotMultiplicity(b, knots) < degree + 1)
        insertKnotInRows(b, rows, knots);
    const int first = nearestKnotIndex(knots, a);
    const int last = nearestKnotIndex(knots, b);
    knots = std::vector<double>(knots.begin() + first, knots.begin() + last + degree + 1);
    for (PoleRow& row : rows)
        row = PoleRow(row.begin() + first, row.begin() + last);
    while (rows.front().size() < originalCount) {
        std::size_t widest = static_cast<std::size_t>(degree);
        for (std::size_t j = widest; j + 1 < knots.size() - degree; ++j)
            if (knots[j + 1] - knots[j] > knots[widest + 1] - knots[widest])
                widest = j;
        insertKnotInRows((knots[widest] + knots[widest + 1]) * 0.5, rows, knots);
    }
}

// count zeros then count ones; no point is no surface.
std::vector<double> bezierSurfaceKnots(int count) {
    if (count < 1)
        malformedSurface();
    return makeUniformClampedKnots(count - 1, count, 0, 1);
}

} // namespace

NURBSSurface::NURBSSurface(int degreeU, int degreeV, const std::vector<double>& knotsU,
                           const std::vector<double>& knotsV, const Grid<Geom::Point3>& points,
                           const Grid<double>& weights)
    : degreeU_(degreeU), degreeV_(degreeV), knotsU_(knotsU), knotsV_(knotsV) {
    const bool weighted = !(weights.rows == 0 && weights.columns == 0 && weights.values.empty());
    if (points.rows < 0 || points.columns < 0 ||
        points.values.size() != static_cast<std::size_t>(points.rows) * static_cast<std::size_t>(points.columns))
        malformedSurface();
    if (weighted && (weights.rows != points.rows || weights.columns != points.columns ||
                     weights.values.size() != points.values.size()))
        malformedSurface();
    Grid<Geom::Point4> poles{{}, points.rows, points.columns};
    poles.values.reserve(points.values.size());
    for (std::size_t k = 0; k < points.values.size(); ++k) {
        const double w = weighted ? weights.values[k] : 1.0;
        const Geom::Point3& p = points.values[k];
        poles.values.push_back({p.x * w, p.y * w, p.z * w, w});
    }
    initialize(poles);
}

NURBSSurface::NURBSSurface(int degreeU, int degreeV, const std::vector<double>& knotsU,
                           const std::vector<double>& knotsV, const Grid<Geom::Point4>& homogeneousPoles)
    : degreeU_(degreeU), degreeV_(degreeV), knotsU_(knotsU), knotsV_(knotsV) {
    initialize(homogeneousPoles);
}

NURBSSurface::NURBSSurface(Unregistered unregistered) : LimitedSurface(unregistered) {}

NURBSSurface::~NURBSSurface() = default;

ORMEL_CAD_IDENTITY(NURBSSurface, LimitedSurface, TypeCode::NURBSSurface, "NURBSSurface")

void NURBSSurface::initialize(const Grid<Geom::Point4>& poles) {
    checkSurfaceKnots(degreeU_, knotsU_);
    checkSurfaceKnots(degreeV_, knotsV_);
    const long long nU = impliedPoleCount(degreeU_, knotsU_);
    const long long nV = impliedPoleCount(degreeV_, knotsV_);
    if (poles.rows != nU || poles.columns != nV ||
        poles.values.size() != static_cast<std::size_t>(nU) * static_cast<std::size_t>(nV))
        malformedSurface();
    for (const Geom::Point4& pole : poles.values)
        checkSurfacePole(pole);
    uMajor_ = static_cast<long long>(degreeV_) * nU + degreeU_ > static_cast<long long>(degreeU_) * nV + degreeV_;
    poles_.assign(static_cast<std::size_t>(uMajor_ ? nU : nV), PoleRow(static_cast<std::size_t>(uMajor_ ? nV : nU)));
    for (int iu = 0; iu < nU; ++iu)
        for (int iv = 0; iv < nV; ++iv)
            (uMajor_ ? poles_[iu][iv] : poles_[iv][iu]) = poles.at(iu, iv);
    markModified();
    detectPeriodicity();
}

void NURBSSurface::detectPeriodicity() {
    bool closedU = false, closedV = false;
    if (!isClosed(&closedU, &closedV))
        return;
    const Bounds2D b = getBounds();
    const auto seamAgrees = [&](bool alongU, double s) {
        Geom::Point3 d0, d1;
        if (alongU) {
            evaluate({b.u.min, s}, &d0);
            evaluate({b.u.max, s}, &d1);
        } else {
            evaluate({s, b.v.min}, nullptr, &d0);
            evaluate({s, b.v.max}, nullptr, &d1);
        }
        if (d0.squaredLength() < 1e-12)
            return true;
        return d1.squaredLength() < 1e-12 || Geom::angleBetween(d0, d1) <= oneDegree;
    };
    if (closedU) {
        bool agrees = true;
        for (double s : {b.v.min + 1e-12, b.v.middle(), b.v.max - 1e-12})
            agrees = seamAgrees(true, s) && agrees;
        setPeriodicU(agrees);
    }
    if (closedV) {
        bool agrees = true;
        for (double s : {b.u.min + 1e-12, b.u.middle(), b.u.max - 1e-12})
            agrees = seamAgrees(false, s) && agrees;
        setPeriodicV(agrees);
    }
}

void NURBSSurface::listProperties(std::vector<Core::PropertyHandle>& list) {
    Core::Entity::listProperties(list);
    list.push_back(DegreeU_Tool_::handle(this, &degreeU_));
    list.push_back(DegreeV_Tool_::handle(this, &degreeV_));
    list.push_back(PeriodicU_Tool_::handle(this, &periodicU_));
    list.push_back(PeriodicV_Tool_::handle(this, &periodicV_));
}

void NURBSSurface::propertyChanged(const std::string& name) {
    LimitedSurface::propertyChanged(name);
    invalidateSurfaceCaches();
}

void NURBSSurface::write(Core::Serializer& serializer) const {
    LimitedSurface::write(serializer);
    serializer.writeInt32(degreeU_);
    serializer.writeInt32(degreeV_);
    for (const std::vector<double>* knots : {&knotsU_, &knotsV_}) {
        serializer.writeUInt64(knots->size());
        for (double k : *knots)
            serializer.writeDouble(k);
    }
    serializer.writeUInt64(poles_.size());
    for (const PoleRow& row : poles_) {
        serializer.writeUInt64(row.size());
        for (const Geom::Point4& pole : row) {
            serializer.writeDouble(pole.x);
            serializer.writeDouble(pole.y);
            serializer.writeDouble(pole.z);
            serializer.writeDouble(pole.w);
        }
    }
    serializer.writeBool(periodicU_);
    serializer.writeBool(periodicV_);
    serializer.writeBool(uMajor_);
}

void NURBSSurface::read(Core::Serializer& serializer) {
    LimitedSurface::read(serializer);
    std::int32_t degreeU = 0, degreeV = 0;
    serializer.readInt32(degreeU);
    serializer.readInt32(degreeV);
    // Values are read one by one, never reserved from a stored count: a
    // count larger than the stream fails when the stream runs dry.
    std::vector<double> knotsU, knotsV;
    for (std::vector<double>* knots : {&knotsU, &knotsV})
        for (std::uint64_t left = serializer.readListCount(); left != 0; --left) {
            double k = 0;
            serializer.readDouble(k);
            knots->push_back(k);
        }
    checkSurfaceKnots(degreeU, knotsU);
    checkSurfaceKnots(degreeV, knotsV);
    const auto nU = static_cast<std::uint64_t>(impliedPoleCount(degreeU, knotsU));
    const auto nV = static_cast<std::uint64_t>(impliedPoleCount(degreeV, knotsV));
    // The store holds nU rows of nV or nV rows of nU: any other count is
    // refused before a pole is read.
    const std::uint64_t rowCount = serializer.readListCount();
    if (rowCount != nU && rowCount != nV)
        malformedSurface();
    const std::uint64_t rowLength = rowCount == nU ? nV : nU;
    PoleGrid poles;
    for (std::uint64_t r = 0; r < rowCount; ++r) {
        const std::uint64_t count = serializer.readListCount();
        if (count != rowLength && !(rowCount == nV && count == nU))
            malformedSurface();
        PoleRow row;
        for (std::uint64_t left = count; left != 0; --left) {
            Geom::Point4 pole;
            serializer.readDouble(pole.x);
            serializer.readDouble(pole.y);
            serializer.readDouble(pole.z);
            serializer.readDouble(pole.w);
            row.push_back(pole);
        }
        poles.push_back(std::move(row));
    }
    bool periodicU = false, periodicV = false, uMajor = false;
    if (serializer.readsFormatFrom(surfacePeriodicFlagsVersion)) {
        serializer.readBool(periodicU);
        serializer.readBool(periodicV);
    }
    serializer.readBool(uMajor);
    checkSurfaceDefinition(degreeU, degreeV, knotsU, knotsV, poles, uMajor);
    degreeU_ = degreeU;
    degreeV_ = degreeV;
    knotsU_ = std::move(knotsU);
    knotsV_ = std::move(knotsV);
    poles_ = std::move(poles);
    periodicU_ = periodicU;
    periodicV_ = periodicV;
    uMajor_ = uMajor;
    invalidateSurfaceCaches();
}

Core::Entity* NURBSSurface::clone(Core::CloneMap&) const {
    auto* copy = new NURBSSurface(degreeU_, degreeV_, knotsU_, knotsV_, getHomogeneousPoles());
    if (periodicU_)
        copy->setPeriodicU(true);
    if (periodicV_)
        copy->setPeriodicV(true);
    return copy;
}

void NURBSSurface::applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet&) {
    for (PoleRow& row : poles_)
        for (Geom::Point4& pole : row) {
            const Geom::Point3 p = matrix.transformPoint({pole.x / pole.w, pole.y / pole.w, pole.z / pole.w});
            pole = {p.x * pole.w, p.y * pole.w, p.z * pole.w, pole.w};
        }
    markModified();
    invalidateSurfaceCaches();
}

bool NURBSSurface::isPeriodic(bool* periodicU, bool* periodicV, double* periodU, double* periodV) const {
    if (periodicU != nullptr)
        *periodicU = periodicU_;
    if (periodicV != nullptr)
        *periodicV = periodicV_;
    if ((periodU != nullptr && periodicU_) || (periodV != nullptr && periodicV_)) {
        const Bounds2D b = getBounds();
        if (periodU != nullptr && periodicU_)
            *periodU = b.u.length();
        if (periodV != nullptr && periodicV_)
            *periodV = b.v.length();
    }
    return periodicU_ || periodicV_;
}

Geom::Point3 NURBSSurface::evaluate(const Geom::Point2& uv, Geom::Point3* du, Geom::Point3* dv, Geom::Point3* duu,
                                    Geom::Point3* dvv, Geom::Point3* duv) const {
    double u = uv.x, v = uv.y;
    if (periodicU_ || periodicV_) {
        const Bounds2D b = getBounds();
        const auto wrap = [](double& value, const Bounds1D& range) {
            const double length = range.length();
            if (!(length >= 1e-12) || !std::isfinite(value))
                return;
            if (value < range.min)
                value += (std::floor((range.min - value) / length) + 1) * length;
            if (value > range.max)
                value -= (std::floor((value - range.max) / length) + 1) * length;
        };
        if (periodicU_)
            wrap(u, b.u);
        if (periodicV_)
            wrap(v, b.v);
    }
    return evaluateRationalSurface(degreeU_, knotsU_, degreeV_, knotsV_, poles_, uMajor_, u, v, du, dv, duu, dvv, duv);
}

Surface::ParameterLists NURBSSurface::getBreakParameters(const Bounds2D& bounds, int continuity) const {
    return {computeBreakParameters(degreeU_, knotsU_, bounds.u.min, bounds.u.max, continuity),
            computeBreakParameters(degreeV_, knotsV_, bounds.v.min, bounds.v.max, continuity)};
}

Bounds2D NURBSSurface::getBounds() const {
    if (impliedPoleCount(degreeU_, knotsU_) < 0 || impliedPoleCount(degreeV_, knotsV_) < 0)
        return Bounds2D::none();
    return {{knotsU_[degreeU_], knotsU_[knotsU_.size() - degreeU_ - 1]},
            {knotsV_[degreeV_], knotsV_[knotsV_.size() - degreeV_ - 1]}};
}

int NURBSSurface::getPoleCountU() const {
    if (poles_.empty())
        return 0;
    return static_cast<int>(uMajor_ ? poles_.size() : poles_.front().size());
}

int NURBSSurface::getPoleCountV() const {
    if (poles_.empty())
        return 0;
    return static_cast<int>(uMajor_ ? poles_.front().size() : poles_.size());
}

const Geom::Point4& NURBSSurface::getPole(int iu, int iv) const {
    return uMajor_ ? poles_[iu][iv] : poles_[iv][iu];
}

Grid<Geom::Point3> NURBSSurface::getPoints() const {
    Grid<Geom::Point3> grid{{}, getPoleCountU(), getPoleCountV()};
    for (int iu = 0; iu < grid.rows; ++iu)
        for (int iv = 0; iv < grid.columns; ++iv) {
            const Geom::Point4& pole = getPole(iu, iv);
            grid.values.push_back({pole.x / pole.w, pole.y / pole.w, pole.z / pole.w});
        }
    return grid;
}

Grid<Geom::Point4> NURBSSurface::getHomogeneousPoles() const {
    Grid<Geom::Point4> grid{{}, getPoleCountU(), getPoleCountV()};
    for (int iu = 0; iu < grid.rows; ++iu)
        for (int iv = 0; iv < grid.columns; ++iv)
            grid.values.push_back(getPole(iu, iv));
    return grid;
}

bool NURBSSurface::isRational() const {
    if (poles_.empty() || poles_.front().empty())
        return false;
    const double first = getPole(0, 0).w;
    for (int iu = 0; iu < getPoleCountU(); ++iu)
        for (int iv = 0; iv < getPoleCountV(); ++iv)
            if (std::fabs(getPole(iu, iv).w - first) > 1e-12)
                return true;
    return false;
}

void NURBSSurface::setPeriodicU(bool periodic) {
    Core::PropertiesOwner::notifyPropertyWillChange(this, "PeriodicU");
    periodicU_ = periodic;
    Core::PropertiesOwner::notifyPropertyChanged(this, "PeriodicU");
}

void NURBSSurface::setPeriodicV(bool periodic) {
    Core::PropertiesOwner::notifyPropertyWillChange(this, "PeriodicV");
    periodicV_ = periodic;
    Core::PropertiesOwner::notifyPropertyChanged(this, "PeriodicV");
}

void NURBSSurface::insertKnotU(double u) {
    insertKnot(true, u);
}

void NURBSSurface::insertKnotV(double v) {
    insertKnot(false, v);
}

void NURBSSurface::insertKnot(bool alongU, double value) {
    const int nU = getPoleCountU(), nV = getPoleCountV();
    const int outer = alongU ? nV : nU, inner = alongU ? nU : nV;
    PoleGrid rows(static_cast<std::size_t>(outer));
    for (int o = 0; o < outer; ++o)
        for (int i = 0; i < inner; ++i)
            rows[o].push_back(alongU ? getPole(i, o) : getPole(o, i));
    std::vector<double> knots = alongU ? knotsU_ : knotsV_;
    if (!std::isfinite(value))
        malformedSurface();
    insertKnotInRows(value, rows, knots);
    poles_ = std::move(rows);
    (alongU ? knotsU_ : knotsV_) = std::move(knots);
    // Rows now run along the direction of insertion.
    uMajor_ = !alongU;
    markModified();
    invalidateSurfaceCaches();
}

bool NURBSSurface::isPlanar() const {
    const double tolerance = OrmelCAD::getPrecision();
    const Grid<Geom::Point3> points = getPoints();
    if (points.values.empty())
        return false;
    const Geom::Point3 p0 = points.values.front();
    const Geom::Point3* p1 = nullptr;
    Geom::Point3 normal;
    bool found = false;
    for (const Geom::Point3& p : points.values) {
        if (p1 == nullptr) {
            if (p.distance(p0) > tolerance)
                p1 = &p;
            continue;
        }
        if (p.distance(p0) > tolerance && p.distance(*p1) > tolerance) {
            const Geom::Point3 n = (*p1 - p0).normalized().cross((p - p0).normalized());
            if (n.length() >= 1e-12) {
                normal = n.normalized();
                found = true;
                break;
            }
        }
    }
    if (!found)
        return false;
    for (const Geom::Point3& p : points.values)
        if (std::fabs((p - p0).dot(normal)) > tolerance)
            return false;
    return true;
}

NURBSSurface* NURBSSurface::toNURBS(const Bounds2D& bounds) const {
    const Bounds2D own = getBounds();
    if (own.isEmpty())
        return nullptr;
    if (bounds.equals(own) || (bounds.u.min <= own.u.min && bounds.u.max >= own.u.max &&
                               bounds.v.min <= own.v.min && bounds.v.max >= own.v.max))
        return new NURBSSurface(degreeU_, degreeV_, knotsU_, knotsV_, getHomogeneousPoles());
    // Only the part of the rectangle inside the domain can be cut out.
    const Bounds2D cut{own.u.intersection(bounds.u), own.v.intersection(bounds.v)};
    if (!(cut.u.max - cut.u.min > 1e-12) || !(cut.v.max - cut.v.min > 1e-12))
        return nullptr;
    const int nU = getPoleCountU(), nV = getPoleCountV();
    // Rows along u (one per v index), restricted in u.
    PoleGrid rowsU(static_cast<std::size_t>(nV));
    for (int iv = 0; iv < nV; ++iv)
        for (int iu = 0; iu < nU; ++iu)
            rowsU[iv].push_back(getPole(iu, iv));
    std::vector<double> knotsU = knotsU_;
    restrictSurfaceRows(degreeU_, knotsU, rowsU, cut.u.min, cut.u.max);
    const int newU = static_cast<int>(rowsU.front().size());
    // Then rows along v (one per u index), restricted in v.
    PoleGrid rowsV(static_cast<std::size_t>(newU));
    for (int iu = 0; iu < newU; ++iu)
        for (int iv = 0; iv < nV; ++iv)
            rowsV[iu].push_back(rowsU[iv][iu]);
    std::vector<double> knotsV = knotsV_;
    restrictSurfaceRows(degreeV_, knotsV, rowsV, cut.v.min, cut.v.max);
    Grid<Geom::Point4> grid{{}, newU, static_cast<int>(rowsV.front().size())};
    for (const PoleRow& row : rowsV)
        grid.values.insert(grid.values.end(), row.begin(), row.end());
    return new NURBSSurface(degreeU_, degreeV_, knotsU, knotsV, grid);
}

BezierSurface::BezierSurface(const Grid<Geom::Point3>& points)
    : NURBSSurface(points.rows - 1, points.columns - 1, bezierSurfaceKnots(points.rows),
                   bezierSurfaceKnots(points.columns), points, Grid<double>{}) {}

BezierSurface::BezierSurface(Unregistered unregistered) : NURBSSurface(unregistered) {}

BezierSurface::~BezierSurface() = default;

ORMEL_CAD_IDENTITY(BezierSurface, NURBSSurface, TypeCode::BezierSurface, "BezierSurface")

Core::Entity* BezierSurface::clone(Core::CloneMap&) const {
    return new BezierSurface(getPoints());
}

} // namespace Ormel::CAD
