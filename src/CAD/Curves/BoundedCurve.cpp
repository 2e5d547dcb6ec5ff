#include "CAD/Curves/BoundedCurve.h"

#include "CAD/ExceptionCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "Core/Entities/CloneMap.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Logging/Log.h"
#include "Core/Persistence/Serializer.h"

#include <cmath>

namespace Ormel::CAD {

// Run once the whole stream is read: a basis chain that comes back to the
// curve would make every evaluation recurse without end, so the curve lets
// go of its basis.
class BoundedCurve::ChainCheck : public Core::AfterDeserializationCallback {
public:
    explicit ChainCheck(BoundedCurve* curve) : AfterDeserializationCallback(0), curve_(curve) {}
    void run() override {
        Ormel::CAD::Curve* basis = curve_->basis_.curve;
        if (basis != nullptr && CADEntity::reaches(basis, curve_)) {
            Core::printError("Bounded curve %u: its basis curve leads back to it; the basis is dropped",
                             curve_->getId());
            curve_->basis_.curve = nullptr;
        }
    }

private:
    BoundedCurve* curve_;
};

BoundedCurve::BoundedCurve(Ormel::CAD::Curve* curve, const Bounds1D& bounds)
    : basis_{nullptr, this}, bounds_(bounds) {
    if (curve == nullptr)
        throw ExceptionCAD("A bounded curve needs a basis curve", "", "", 0);
    relinkCurve(basis_, curve);
}

BoundedCurve::BoundedCurve(Unregistered unregistered) : LimitedCurve(unregistered), basis_{nullptr, this} {}

BoundedCurve::~BoundedCurve() = default;

ORMEL_CAD_IDENTITY(BoundedCurve, LimitedCurve, TypeCode::BoundedCurve, "BoundedCurve")

void BoundedCurve::listProperties(std::vector<Core::PropertyHandle>& list) {
    Core::Entity::listProperties(list);
    list.push_back(Curve_Tool_::handle(this, &basis_));
    list.push_back(Bounds_Tool_::handle(this, &bounds_));
}

void BoundedCurve::write(Core::Serializer& serializer) const {
    LimitedCurve::write(serializer);
    serializer.writeEntityRef(basis_.curve);
    serializer.writeDouble(bounds_.min);
    serializer.writeDouble(bounds_.max);
}

void BoundedCurve::read(Core::Serializer& serializer) {
    LimitedCurve::read(serializer);
    std::uint32_t basisId = 0;
    serializer.readUInt32(basisId);
    if (basisId == 0 || basisId == getId())
        throw ExceptionCAD("Bounded curve without a valid basis curve", "", "", 0);
    if (Core::Serializer::EntityResolver* resolver = serializer.getResolver())
        resolver->resolve(basisId, basis_.curve);
    serializer.readDouble(bounds_.min);
    serializer.readDouble(bounds_.max);
    serializer.addAfterDeserializationCallback(new ChainCheck(this));
}

Core::Entity* BoundedCurve::clone(Core::CloneMap& cloneMap) const {
    auto* basisClone = Core::entityAs<Ormel::CAD::Curve>(Core::CloneMap::getOrClone(basis_.curve, cloneMap));
    return new BoundedCurve(basisClone, bounds_);
}

void BoundedCurve::applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) {
    if (basis_.curve != nullptr)
        Geom::applyTransformOnce(basis_.curve, matrix, transformed);
    invalidateLength();
    invalidate();
}

std::vector<CADEntity*> BoundedCurve::getReferencedEntities() const {
    if (basis_.curve == nullptr)
        return {};
    return {basis_.curve};
}

void BoundedCurve::referencedEntityDetached(CADEntity* entity, bool) {
    if (entity == basis_.curve)
        basis_.curve = nullptr;
}

const Ormel::CAD::Curve& BoundedCurve::basis() const {
    if (basis_.curve == nullptr)
        throw ExceptionCAD("Bounded curve %u has no basis curve", "", "", 0, getId());
    return *basis_.curve;
}

bool BoundedCurve::isPeriodic(double* period) const {
    double basisPeriod = 0;
    if (!basis().isPeriodic(&basisPeriod) || std::fabs(bounds_.length() - basisPeriod) > 1e-12)
        return false;
    if (period != nullptr)
        *period = basisPeriod;
    return true;
}

Geom::Point3 BoundedCurve::evaluate(double t, Geom::Point3* d1, Geom::Point3* d2) const {
    return basis().evaluate(t, d1, d2);
}

double BoundedCurve::projectPoint(const Geom::Point3& point, double precision, Geom::Point3* projected) const {
    return basis().projectPointInBounds(bounds_, point, precision, projected);
}

double BoundedCurve::projectPointInBounds(const Bounds1D& bounds, const Geom::Point3& point, double precision,
                                          Geom::Point3* projected) const {
    return basis().projectPointInBounds(bounds, point, precision, projected);
}

std::vector<double> BoundedCurve::getBreakParameters(const Bounds1D& bounds, int continuity) const {
    return basis().getBreakParameters(bounds, continuity);
}

std::vector<double> BoundedCurve::getCriticalParameters(const Bounds1D& bounds) const {
    return basis().getCriticalParameters(bounds);
}

Ormel::CAD::Curve* BoundedCurve::createReversedCurve(double precision) const {
    Ormel::CAD::Curve* reversed = basis().createReversedCurve(precision);
    double s = reversed->projectPoint(evaluate(bounds_.max), precision, nullptr);
    double e = reversed->projectPoint(evaluate(bounds_.min), precision, nullptr);
    double period = 0;
    if (reversed->isPeriodic(&period) && period >= 1e-12) {
        if (s >= e)
            s -= (std::floor((s - e) / period) + 1.0) * period;
    } else if (reversed->isClosed(-1) && reversed->isLimited()) {
        const double tol = basis().getParametricTolerance(precision);
        const Bounds1D own = static_cast<const LimitedCurve&>(basis()).getBounds();
        const Bounds1D other = static_cast<const LimitedCurve*>(reversed)->getBounds();
        if (std::fabs(bounds_.max - own.max) <= tol)
            s = other.min;
        if (std::fabs(bounds_.min - own.min) <= tol)
            e = other.max;
    }
    return new BoundedCurve(reversed, {s, e});
}

Ormel::CAD::Curve* BoundedCurve::createBoundedCurve(const Bounds1D& bounds) {
    const Bounds1D i = bounds_.intersection(bounds);
    if (i.max < i.min)
        throw ExceptionCAD("Invalid bounds to relimit curve %d\n", "", "", 0, static_cast<int>(getId()));
    if (i.equals(bounds_, 1e-12))
        return this;
    return new BoundedCurve(basis_.curve, i);
}

std::vector<double> BoundedCurve::discretizeMaxSag(const Bounds1D& bounds, double maxSag,
                                                   std::vector<Geom::Point3>* points,
                                                   bool checkParameterization) const {
    return basis().discretizeMaxSag(bounds, maxSag, points, checkParameterization);
}

double BoundedCurve::getLength(const Bounds1D& bounds) const {
    return basis().getLength(bounds);
}

NURBSCurve* BoundedCurve::toNURBS(const Bounds1D& bounds) const {
    if (bounds.max >= bounds.min && bounds.length() <= bounds_.length())
        return basis().toNURBS(bounds);
    return basis().toNURBS(bounds_);
}

Bounds1D BoundedCurve::getBounds() const {
    return bounds_;
}

bool BoundedCurve::setCurve(Ormel::CAD::Curve* curve) {
    return relinkCurve(basis_, curve);
}

} // namespace Ormel::CAD
