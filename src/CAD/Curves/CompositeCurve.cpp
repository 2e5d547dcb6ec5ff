#include "CAD/Curves/CompositeCurve.h"

#include "CAD/BSpline/NURBSCurve.h"
#include "CAD/ExceptionCAD.h"
#include "CAD/Module/OrmelCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "CAD/Topology/ReadSupport.h"
#include "Core/Entities/CloneMap.h"
#include "Core/Logging/Log.h"
#include "Core/Persistence/Serializer.h"
#include "Core/Text/NumericHelpers.h"

#include <algorithm>
#include <cmath>

namespace Ormel::CAD {

namespace {

void checkCompositeJunctions(const std::vector<double>& junctions, std::size_t pieces) {
    if (pieces == 0)
        throw ExceptionCAD("A composite curve needs at least one curve", "", "", 0);
    if (junctions.size() != pieces + 1)
        throw ExceptionCAD("A composite curve needs one junction more than curves", "", "", 0);
    for (std::size_t i = 1; i < junctions.size(); ++i)
        if (!(junctions[i] > junctions[i - 1]))
            throw ExceptionCAD("The junctions of a composite curve must increase", "", "", 0);
}

std::vector<double> defaultCompositeJunctions(std::size_t pieces) {
    std::vector<double> junctions;
    for (std::size_t i = 0; i <= pieces; ++i)
        junctions.push_back(static_cast<double>(i));
    return junctions;
}

// A NURBS copy of a piece over its range: its own conversion, or a copy of
// itself when it is a NURBS curve over that range already.
NURBSCurve* compositePieceToNURBS(const LimitedCurve& piece, const Bounds1D& range) {
    if (NURBSCurve* converted = piece.toNURBS(range))
        return converted;
    const auto* nurbs = dynamic_cast<const NURBSCurve*>(&piece);
    if (nurbs != nullptr && range.equals(nurbs->getBounds(), 1e-12))
        return new NURBSCurve(nurbs->getDegree(), nurbs->getKnots(), nurbs->getHomogeneousPoles());
    return nullptr;
}

} // namespace

CompositeCurve::CompositeCurve(const std::vector<LimitedCurve*>& curves, const std::vector<double>& junctions)
    : curves_(curves), junctions_(junctions.empty() ? defaultCompositeJunctions(curves.size()) : junctions) {
    if (std::find(curves_.begin(), curves_.end(), nullptr) != curves_.end())
        throw ExceptionCAD("A composite curve cannot hold a missing curve", "", "", 0);
    checkCompositeJunctions(junctions_, curves_.size());
    registerPieces();
}

CompositeCurve::CompositeCurve(const std::vector<LimitedCurve*>& curves, bool fixOrientation)
    : junctions_(defaultCompositeJunctions(curves.size())) {
    if (curves.empty() || std::find(curves.begin(), curves.end(), nullptr) != curves.end())
        throw ExceptionCAD("A composite curve needs at least one curve", "", "", 0);
    Geom::Point3 chainEnd = curves.front()->endPoint();
    curves_.push_back(curves.front());
    for (std::size_t i = 1; i < curves.size(); ++i) {
        LimitedCurve* piece = curves[i];
        if (fixOrientation) {
            const Geom::Point3 start = piece->startPoint();
            const Geom::Point3 end = piece->endPoint();
            if (chainEnd.distance(start) > chainEnd.distance(end)) {
                Curve* reversed = piece->createReversedCurve(OrmelCAD::getPrecision());
                auto* limited = reversed != nullptr && reversed->isLimited() ? dynamic_cast<LimitedCurve*>(reversed)
                                                                            : nullptr;
                if (limited == nullptr)
                    throw ExceptionCAD("a reversed limited curve is not a limited curve", "", "", 0);
                piece = limited;
                chainEnd = start;
            } else {
                chainEnd = end;
            }
        }
        curves_.push_back(piece);
    }
    registerPieces();
}

CompositeCurve::CompositeCurve(Unregistered unregistered) : LimitedCurve(unregistered) {}

CompositeCurve::~CompositeCurve() = default;

ORMEL_CAD_IDENTITY(CompositeCurve, LimitedCurve, TypeCode::CompositeCurve, "CompositeCurve")

void CompositeCurve::registerPieces() {
    curveBounds_.clear();
    for (LimitedCurve* piece : curves_) {
        piece->addReferencer(this);
        curveBounds_.push_back(piece->getBounds());
    }
}

void CompositeCurve::write(Core::Serializer& serializer) const {
    LimitedCurve::write(serializer);
    writeReferenceVector(serializer, curves_);
    serializer.writeUInt64(curveBounds_.size());
    for (const Bounds1D& bounds : curveBounds_)
        serializer.writeDouble(bounds.min).writeDouble(bounds.max);
    serializer.writeUInt64(junctions_.size());
    for (double junction : junctions_)
        serializer.writeDouble(junction);
}

void CompositeCurve::read(Core::Serializer& serializer) {
    LimitedCurve::read(serializer);
    requestLoadCheck();
    readReferenceVector(serializer, curves_);
    curveBounds_.clear();
    for (std::uint64_t i = 0, count = serializer.readListCount(); i < count; ++i) {
        Bounds1D bounds;
        serializer.readDouble(bounds.min).readDouble(bounds.max);
        curveBounds_.push_back(bounds);
    }
    junctions_.clear();
    for (std::uint64_t i = 0, count = serializer.readListCount(); i < count; ++i) {
        double junction = 0;
        serializer.readDouble(junction);
        junctions_.push_back(junction);
    }
    if (curveBounds_.size() != curves_.size())
        throw ExceptionCAD("A composite curve needs one interval per curve", "", "", 0);
    checkCompositeJunctions(junctions_, curves_.size());
    invalidateLength();
}

std::string CompositeCurve::checkLoaded() const {
    if (holdsNull(curves_))
        return describe() + ": one of its curves is missing";
    return {};
}

Core::Entity* CompositeCurve::clone(Core::CloneMap& cloneMap) const {
    std::vector<LimitedCurve*> pieces;
    for (const LimitedCurve* piece : curves_)
        pieces.push_back(static_cast<LimitedCurve*>(Core::CloneMap::getOrClone(piece, cloneMap)));
    return new CompositeCurve(pieces, junctions_);
}

void CompositeCurve::applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) {
    curveBounds_.clear();
    for (LimitedCurve* piece : curves_) {
        Geom::applyTransformOnce(piece, matrix, transformed);
        curveBounds_.push_back(piece->getBounds());
    }
    invalidateLength();
    invalidate();
}

std::vector<CADEntity*> CompositeCurve::getReferencedEntities() const {
    std::vector<CADEntity*> result;
    for (LimitedCurve* piece : curves_)
        if (piece != nullptr)
            result.push_back(piece);
    return result;
}

void CompositeCurve::referencedEntityDetached(CADEntity* entity, bool) {
    for (LimitedCurve*& piece : curves_)
        if (piece == entity)
            piece = nullptr;
}

Bounds1D CompositeCurve::getBounds() const {
    if (junctions_.empty())
        return Bounds1D::none();
    return {junctions_.front(), junctions_.back()};
}

void CompositeCurve::appendSubCurves(std::vector<LimitedCurve*>& curves) {
    curves.insert(curves.end(), curves_.begin(), curves_.end());
}

double CompositeCurve::toPieceParameter(std::size_t k, double t) const {
    const double span = junctions_[k + 1] - junctions_[k];
    const double f = std::fabs(span) < 1e-12 ? t - junctions_[k] : (t - junctions_[k]) / span;
    return curveBounds_[k].min + (curveBounds_[k].max - curveBounds_[k].min) * f;
}

double CompositeCurve::fromPieceParameter(std::size_t k, double u) const {
    const Bounds1D& b = curveBounds_[k];
    const double g = std::fabs(b.max - b.min) < 1e-12 ? u - b.min : (u - b.min) / (b.max - b.min);
    return junctions_[k] + (junctions_[k + 1] - junctions_[k]) * g;
}

std::pair<int, double> CompositeCurve::toCurveParameter(double t) const {
    const int last = static_cast<int>(curves_.size()) - 1;
    const int k = std::clamp(Core::findInterval(junctions_, t, 0, last), 0, last);
    return {k, toPieceParameter(static_cast<std::size_t>(k), t)};
}

Geom::Point3 CompositeCurve::evaluate(double t, Geom::Point3* d1, Geom::Point3* d2) const {
    const auto [k, u] = toCurveParameter(t);
    const auto piece = static_cast<std::size_t>(k);
    const Geom::Point3 point = curves_[piece]->evaluate(u, d1, d2);
    const double scale =
        std::fabs(curveBounds_[piece].max - curveBounds_[piece].min) / (junctions_[piece + 1] - junctions_[piece]);
    if (d1 != nullptr)
        *d1 = *d1 * scale;
    if (d2 != nullptr)
        *d2 = *d2 * (scale * scale);
    return point;
}

std::vector<CompositeCurve::ClippedPiece> CompositeCurve::clip(const Bounds1D& bounds) const {
    std::vector<ClippedPiece> result;
    for (std::size_t i = 0; i < curves_.size(); ++i) {
        if (bounds.min >= junctions_[i + 1])
            continue;
        if (bounds.max <= junctions_[i])
            break;
        const Bounds1D slice{std::max(bounds.min, junctions_[i]), std::min(bounds.max, junctions_[i + 1])};
        result.push_back({i, slice, {toPieceParameter(i, slice.min), toPieceParameter(i, slice.max)}});
    }
    return result;
}

std::vector<double> CompositeCurve::discretizeMaxSag(const Bounds1D& bounds, double maxSag,
                                                     std::vector<Geom::Point3>* points,
                                                     bool checkParameterization) const {
    std::vector<double> result{bounds.min};
    if (points != nullptr)
        points->push_back(evaluate(bounds.min));
    for (const ClippedPiece& piece : clip(bounds)) {
        std::vector<Geom::Point3> piecePoints;
        const std::vector<double> parameters = curves_[piece.index]->discretizeMaxSag(
            piece.range, maxSag, points != nullptr ? &piecePoints : nullptr, checkParameterization);
        for (std::size_t j = 0; j + 1 < parameters.size(); ++j) {
            const double t = fromPieceParameter(piece.index, parameters[j]);
            if (t < bounds.min + 1e-12 || t > bounds.max - 1e-12)
                continue;
            result.push_back(t);
            if (points != nullptr)
                points->push_back(piecePoints[j]);
        }
    }
    result.push_back(bounds.max);
    if (points != nullptr)
        points->push_back(evaluate(bounds.max));
    return result;
}

std::vector<double> CompositeCurve::getBreakParameters(const Bounds1D& bounds, int continuity) const {
    std::vector<double> result;
    for (const ClippedPiece& piece : clip(bounds)) {
        for (double u : curves_[piece.index]->getBreakParameters(piece.range, continuity)) {
            const double t = fromPieceParameter(piece.index, u);
            if (t >= bounds.min + 1e-12 && t <= bounds.max - 1e-12)
                result.push_back(t);
        }
        if (piece.index + 1 < curves_.size() && bounds.max > junctions_[piece.index + 1])
            result.push_back(junctions_[piece.index + 1]);
    }
    return result;
}

std::vector<double> CompositeCurve::getCriticalParameters(const Bounds1D& bounds) const {
    std::vector<double> result{bounds.min};
    for (const ClippedPiece& piece : clip(bounds)) {
        const std::vector<double> parameters = curves_[piece.index]->getCriticalParameters(piece.range);
        for (std::size_t j = 0; j + 1 < parameters.size(); ++j) {
            const double t = fromPieceParameter(piece.index, parameters[j]);
            if (t >= bounds.min + 1e-12 && t <= bounds.max - 1e-12)
                result.push_back(t);
        }
        if (piece.index + 1 < curves_.size() && bounds.max > junctions_[piece.index + 1])
            result.push_back(junctions_[piece.index + 1]);
    }
    result.push_back(bounds.max);
    return result;
}

Curve* CompositeCurve::createReversedCurve(double precision) const {
    std::vector<LimitedCurve*> pieces;
    std::vector<double> junctions{junctions_.front()};
    for (std::size_t i = curves_.size(); i-- > 0;) {
        Curve* reversed = curves_[i]->createReversedCurve(precision);
        auto* limited =
            reversed != nullptr && reversed->isLimited() ? dynamic_cast<LimitedCurve*>(reversed) : nullptr;
        if (limited == nullptr) {
            if (reversed != nullptr)
                destroyEntity(reversed);
            for (LimitedCurve* made : pieces)
                destroyEntity(made);
            throw ExceptionCAD("a reversed limited curve is not a limited curve", "", "", 0);
        }
        pieces.push_back(limited);
        junctions.push_back(junctions.back() + junctions_[i + 1] - junctions_[i]);
    }
    return new CompositeCurve(pieces, junctions);
}

NURBSCurve* CompositeCurve::toNURBS(const Bounds1D& bounds) const {
    const Bounds1D wanted = bounds.max >= bounds.min ? bounds : getBounds();
    std::vector<NURBSCurve*> converted;
    auto release = [&converted] {
        for (NURBSCurve* nurbs : converted)
            destroyEntity(nurbs);
    };
    int degree = 0;
    for (const ClippedPiece& piece : clip(wanted)) {
        NURBSCurve* nurbs = compositePieceToNURBS(*curves_[piece.index], piece.range);
        if (nurbs == nullptr) {
            release();
            Core::printWarning("Impossible to convert this curve in NURBS : %s\n", getTypeName().c_str());
            return nullptr;
        }
        converted.push_back(nurbs);
        degree = std::max(degree, nurbs->getDegree());
    }
    if (converted.empty()) {
        Core::printWarning("Impossible to convert this curve in NURBS : %s\n", getTypeName().c_str());
        return nullptr;
    }
    PoleRow poles;
    std::vector<double> knots;
    for (NURBSCurve* nurbs : converted) {
        if (nurbs->getDegree() < degree)
            nurbs->elevateDegree(degree);
        const PoleRow& own = nurbs->getHomogeneousPoles();
        poles.insert(poles.end(), own.begin(), own.end());
        const std::vector<double>& ownKnots = nurbs->getKnots();
        if (knots.empty()) {
            knots = ownKnots;
            continue;
        }
        const double shift = knots.back() - ownKnots.front();
        for (std::size_t i = static_cast<std::size_t>(degree) + 1; i < ownKnots.size(); ++i)
            knots.push_back(ownKnots[i] + shift);
    }
    release();
    return new NURBSCurve(degree, knots, poles);
}

} // namespace Ormel::CAD
