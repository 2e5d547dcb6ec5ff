#include "CAD/BSpline/NURBSCurve.h"

#include "CAD/ExceptionCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "Core/Entities/PropertiesOwner.h"
#include "Core/Persistence/Serializer.h"
#include "Geom/Matrix4.h"

#include <cmath>

namespace Ormel::CAD {

namespace {

constexpr std::int32_t periodicFlagVersion = 19020005;

[[noreturn]] void malformed() {
    throw ExceptionCAD("Malformed BSpline", "", "", 0);
}

PoleRow homogeneous(const std::vector<Geom::Point3>& points, const std::vector<double>& weights) {
    if (!weights.empty() && weights.size() != points.size())
        malformed();
    PoleRow poles;
    poles.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double w = weights.empty() ? 1.0 : weights[i];
        poles.push_back({points[i].x * w, points[i].y * w, points[i].z * w, w});
    }
    return poles;
}

} // namespace

NURBSCurve::NURBSCurve(int degree, const std::vector<double>& knots, const std::vector<Geom::Point3>& points,
                       const std::vector<double>& weights)
    : NURBSCurve(degree, knots, homogeneous(points, weights)) {}

NURBSCurve::NURBSCurve(int degree, const std::vector<double>& knots, const PoleRow& poles)
    : degree_(degree), knots_(knots), poles_(poles) {
    validate(degree_, knots_, poles_);
    markModified();
}

NURBSCurve::NURBSCurve(Unregistered unregistered) : LimitedCurve(unregistered) {}

NURBSCurve::~NURBSCurve() = default;

ORMEL_CAD_IDENTITY(NURBSCurve, LimitedCurve, TypeCode::NURBSCurve, "NURBSCurve")

void NURBSCurve::validate(int degree, const std::vector<double>& knots, const PoleRow& poles) {
    if (degree < 0 || poles.size() < static_cast<std::size_t>(degree) + 1 ||
        knots.size() != poles.size() + static_cast<std::size_t>(degree) + 1)
        malformed();
    for (std::size_t i = 0; i < knots.size(); ++i)
        if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1]))
            malformed();
    for (const Geom::Point4& pole : poles)
        if (!std::isfinite(pole.x) || !std::isfinite(pole.y) || !std::isfinite(pole.z) || !(pole.w > 0) ||
            !std::isfinite(pole.w))
            malformed();
    if (!(knots[degree] < knots[poles.size()]))
        malformed();
}

void NURBSCurve::listProperties(std::vector<Core::PropertyHandle>& list) {
    Core::Entity::listProperties(list);
    list.push_back(Degree_Tool_::handle(this, &degree_));
}

void NURBSCurve::write(Core::Serializer& serializer) const {
    LimitedCurve::write(serializer);
    serializer.writeInt32(degree_);
    serializer.writeUInt64(knots_.size());
    for (double k : knots_)
        serializer.writeDouble(k);
    serializer.writeUInt64(poles_.size());
    for (const Geom::Point4& pole : poles_) {
        serializer.writeDouble(pole.x);
        serializer.writeDouble(pole.y);
        serializer.writeDouble(pole.z);
        serializer.writeDouble(pole.w);
    }
    serializer.writeBool(periodic_);
}

void NURBSCurve::read(Core::Serializer& serializer) {
    LimitedCurve::read(serializer);
    std::int32_t degree = 0;
    serializer.readInt32(degree);
    if (degree < 0)
        malformed();
    // Values are read one by one, never reserved from the stored count: a
    // count larger than the stream fails when the stream runs dry.
    std::vector<double> knots;
    for (std::uint64_t left = serializer.readListCount(); left != 0; --left) {
        double k = 0;
        serializer.readDouble(k);
        knots.push_back(k);
    }
    const std::uint64_t poleCount = serializer.readListCount();
    if (poleCount + static_cast<std::uint64_t>(degree) + 1 != knots.size())
        malformed();
    PoleRow poles;
    for (std::uint64_t left = poleCount; left != 0; --left) {
        Geom::Point4 pole;
        serializer.readDouble(pole.x);
        serializer.readDouble(pole.y);
        serializer.readDouble(pole.z);
        serializer.readDouble(pole.w);
        poles.push_back(pole);
    }
    bool periodic = false;
    if (serializer.readsFormatFrom(periodicFlagVersion))
        serializer.readBool(periodic);
    validate(degree, knots, poles);
    degree_ = degree;
    knots_ = std::move(knots);
    poles_ = std::move(poles);
    periodic_ = periodic;
    invalidateLength();
}

Core::Entity* NURBSCurve::clone(Core::CloneMap&) const {
    auto* copy = new NURBSCurve(degree_, knots_, poles_);
    if (periodic_)
        copy->setPeriodic(true);
    return copy;
}

void NURBSCurve::setPeriodic(bool periodic) {
    Core::PropertiesOwner::notifyPropertyWillChange(this, "Periodic");
    beginModification();
    periodic_ = periodic;
    endModification();
    Core::PropertiesOwner::notifyPropertyChanged(this, "Periodic");
}

void NURBSCurve::applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet&) {
    PoleRow poles = poles_;
    for (Geom::Point4& pole : poles) {
        const Geom::Point3 p = matrix.transformPoint({pole.x / pole.w, pole.y / pole.w, pole.z / pole.w});
        pole = {p.x * pole.w, p.y * pole.w, p.z * pole.w, pole.w};
    }
    replacePoles(std::move(poles));
    invalidate();
}

void NURBSCurve::replacePoles(PoleRow poles) {
    poles_ = std::move(poles);
    invalidateLength();
    markModified();
}

void NURBSCurve::replaceKnots(std::vector<double> knots) {
    knots_ = std::move(knots);
    invalidateLength();
    markModified();
}

bool NURBSCurve::isPeriodic(double* period) const {
    if (!periodic_)
        return false;
    if (period != nullptr)
        *period = getBounds().length();
    return true;
}

Geom::Point3 NURBSCurve::evaluate(double t, Geom::Point3* d1, Geom::Point3* d2) const {
    if (periodic_) {
        const Bounds1D bounds = getBounds();
        const double period = bounds.length();
        // A period below 1e-12 is no period.
        if (period >= 1e-12 && std::isfinite(t)) {
            if (t < bounds.min)
                t += (std::floor((bounds.min - t) / period) + 1) * period;
            if (t > bounds.max)
                t -= (std::floor((t - bounds.max) / period) + 1) * period;
        }
    }
    return evaluateRationalCurve(degree_, knots_, poles_, t, d1, d2);
}

std::vector<double> NURBSCurve::getBreakParameters(const Bounds1D& bounds, int continuity) const {
    return computeBreakParameters(degree_, knots_, bounds.min, bounds.max, continuity);
}

Curve* NURBSCurve::createReversedCurve(double) const {
    const int count = static_cast<int>(knots_.size());
    std::vector<double> knots(knots_.size());
    for (int i = 0; i < count; ++i) {
        if (degree_ < i && i < count - degree_ - 1)
            knots[i] = knots[i - 1] + (knots_[count - i] - knots_[count - i - 1]);
        else
            knots[i] = knots_[i];
    }
    PoleRow poles(poles_.rbegin(), poles_.rend());
    return new NURBSCurve(degree_, knots, poles);
}

NURBSCurve* NURBSCurve::toNURBS(const Bounds1D& requested) const {
    if (knots_.empty() || !(requested.max >= requested.min))
        return nullptr;
    const Bounds1D own = getBounds();
    // Outside the domain there is nothing to keep.
    const Bounds1D bounds = own.intersection(requested);
    if (!(bounds.max >= bounds.min))
        return nullptr;
    if (bounds.equals(own, 1e-12))
        return new NURBSCurve(degree_, knots_, poles_);
    const double lo = bounds.min;
    const double hi = bounds.max;
    if (std::fabs(lo - hi) <= 1e-12)
        return nullptr;
    PoleRow poles = poles_;
    std::vector<double> knots = knots_;
    clampToDomain(poles, knots);
    int cut = 0;
    for (double k : knots)
        if (k < lo || k > hi)
            ++cut;
    if (cut == 0)
        return nullptr;
    PoleGrid grid{std::move(poles)};
    auto multiplicityNear = [&](double value) { return knotMultiplicity(value, knots); };
    const int full = degree_ + 1;
    if (lo > knots.front()) {
        const int m = full - multiplicityNear(lo);
        for (int i = 0; i < m; ++i)
            insertKnotInRows(lo, grid, knots);
        cut -= m;
    }
    if (hi < knots.back()) {
        const int m = full - multiplicityNear(hi);
        for (int i = 0; i < m; ++i)
            insertKnotInRows(hi, grid, knots);
        cut -= m;
    }
    // Midpoints of the longest spans inside keep the knot count of the source.
    while (cut > 0) {
        double bestLength = -1;
        double middle = 0;
        for (std::size_t i = 0; i + 1 < knots.size(); ++i) {
            if (knots[i] < lo - 1e-12 || knots[i + 1] > hi + 1e-12)
                continue;
            const double length = knots[i + 1] - knots[i];
            if (length > bestLength) {
                bestLength = length;
                middle = (knots[i] + knots[i + 1]) * 0.5;
            }
        }
        if (bestLength <= 0)
            break;
        insertKnotInRows(middle, grid, knots);
        --cut;
    }
    PoleRow& row = grid[0];
    while (!knots.empty() && knots.front() < lo - 1e-12) {
        knots.erase(knots.begin());
        row.erase(row.begin());
    }
    while (!knots.empty() && knots.back() > hi + 1e-12) {
        knots.pop_back();
        row.pop_back();
    }
    return new NURBSCurve(degree_, knots, row);
}

Bounds1D NURBSCurve::getBounds() const {
    const int count = static_cast<int>(knots_.size());
    if (count == 0 || degree_ < 0 || count - degree_ - 1 < 0 || degree_ >= count)
        return Bounds1D::none();
    return {knots_[degree_], knots_[count - degree_ - 1]};
}

void NURBSCurve::insertKnot(double u) {
    PoleGrid grid{poles_};
    std::vector<double> knots = knots_;
    insertKnotInRows(u, grid, knots);
    replacePoles(std::move(grid[0]));
    replaceKnots(std::move(knots));
}

void NURBSCurve::elevateDegreeByOne() {
    PoleRow poles = poles_;
    std::vector<double> knots = knots_;
    elevateBSplineDegree(poles, knots);
    replacePoles(std::move(poles));
    replaceKnots(std::move(knots));
    Core::PropertiesOwner::notifyPropertyWillChange(this, "Degree");
    beginModification();
    ++degree_;
    endModification();
    Core::PropertiesOwner::notifyPropertyChanged(this, "Degree");
}

void NURBSCurve::elevateDegree(int target) {
    if (target <= degree_)
        throw ExceptionCAD("degree must be superior to the original", "", "", 0);
    while (degree_ < target)
        elevateDegreeByOne();
}

std::vector<Geom::Point3> NURBSCurve::getPoles() const {
    std::vector<Geom::Point3> points;
    for (const Geom::Point4& pole : poles_)
        points.push_back({pole.x / pole.w, pole.y / pole.w, pole.z / pole.w});
    return points;
}

std::vector<double> NURBSCurve::getWeights() const {
    std::vector<double> weights;
    for (const Geom::Point4& pole : poles_)
        weights.push_back(pole.w);
    return weights;
}

bool NURBSCurve::isRational() const {
    for (std::size_t i = 1; i < poles_.size(); ++i)
        if (std::fabs(poles_[i].w - poles_[0].w) > 1e-12)
            return true;
    return false;
}

BezierCurve::BezierCurve(const std::vector<Geom::Point3>& points)
    : NURBSCurve(static_cast<int>(points.size()) - 1,
                 points.empty() ? std::vector<double>{}
                                : makeUniformClampedKnots(static_cast<int>(points.size()) - 1,
                                                          static_cast<int>(points.size()), 0, 1),
                 points, {}) {}

BezierCurve::BezierCurve(Unregistered unregistered) : NURBSCurve(unregistered) {}

BezierCurve::~BezierCurve() = default;

ORMEL_CAD_IDENTITY(BezierCurve, NURBSCurve, TypeCode::BezierCurve, "BezierCurve")

Core::Entity* BezierCurve::clone(Core::CloneMap&) const {
    return new BezierCurve(getPoles());
}

Curve* BezierCurve::createReversedCurve(double) const {
    const std::vector<Geom::Point3> points = getPoles();
    const std::size_t keep = std::min(points.size(), static_cast<std::size_t>(degree_) + 1);
    return new BezierCurve(std::vector<Geom::Point3>(points.rbegin(), points.rbegin() + keep));
}

} // namespace Ormel::CAD
