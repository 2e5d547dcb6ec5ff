#pragma once
// Limited curves chained end to end into one limited curve. Each piece keeps
// its own parameters; piece i occupies the slice [J[i], J[i + 1]] of the
// composite's parameter line (the junctions), mapped linearly onto the
// piece's interval. The composite is a referencer of every piece; pieces are
// shared, not copied.

#include "CAD/Curves/LimitedCurve.h"

#include <utility>
#include <vector>

namespace Ormel::CAD {

class CompositeCurve : public LimitedCurve {
public:
    // Junctions 0, 1, ..., n when none are given; otherwise n + 1
    // increasing values (ExceptionCAD else). At least one piece.
    CompositeCurve(const std::vector<LimitedCurve*>& curves, const std::vector<double>& junctions);
    // Junctions 0, 1, ..., n. With fixOrientation, a piece whose end lies
    // nearer to the chain's end so far than its start is stored reversed.
    CompositeCurve(const std::vector<LimitedCurve*>& curves, bool fixOrientation);
    // For the factory: no piece until read.
    explicit CompositeCurve(Unregistered unregistered);
    ~CompositeCurve() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    using LimitedCurve::discretizeMaxSag;
    using LimitedCurve::getBreakParameters;
    using LimitedCurve::getCriticalParameters;
    // The curve part, the pieces, their intervals, then the junctions.
    void write(Core::Serializer& serializer) const override;
    // Refuses counts that do not agree (one interval per piece, one more
    // junction) and junctions that do not increase.
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    // Moves the pieces in place and reads their intervals again.
    void applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) override;
    std::vector<CADEntity*> getReferencedEntities() const override;
    void referencedEntityDetached(CADEntity* entity, bool release) override;
    std::string checkLoaded() const override;

    Geom::Point3 evaluate(double t, Geom::Point3* d1 = nullptr, Geom::Point3* d2 = nullptr) const override;
    // The pieces' breaks mapped back, and the junctions inside the bounds.
    std::vector<double> getBreakParameters(const Bounds1D& bounds, int continuity) const override;
    std::vector<double> getCriticalParameters(const Bounds1D& bounds) const override;
    // Pieces reversed in reverse order, the slices keeping their lengths.
    Curve* createReversedCurve(double precision) const override;
    std::vector<double> discretizeMaxSag(const Bounds1D& bounds, double maxSag, std::vector<Geom::Point3>* points,
                                         bool checkParameterization) const override;
    // The pieces clipped to the bounds, converted and chained with full
    // multiplicity at the junctions (parameter range: the sum of the clipped
    // pieces' own ranges). Null, after a warning, when a piece has no NURBS
    // form or nothing is left.
    NURBSCurve* toNURBS(const Bounds1D& bounds) const override;
    Bounds1D getBounds() const override;
    void appendSubCurves(std::vector<LimitedCurve*>& curves) override;

    // The piece of a composite parameter and the parameter on that piece.
    std::pair<int, double> toCurveParameter(double t) const;
    const std::vector<LimitedCurve*>& getCurves() const { return curves_; }
    const std::vector<double>& getJunctions() const { return junctions_; }

private:
    struct ClippedPiece {
        std::size_t index;
        Bounds1D slice;  // in composite parameters
        Bounds1D range;  // in the piece's parameters
    };
    std::vector<ClippedPiece> clip(const Bounds1D& bounds) const;
    double toPieceParameter(std::size_t k, double t) const;
    double fromPieceParameter(std::size_t k, double u) const;
    void registerPieces();

    std::vector<LimitedCurve*> curves_;
    std::vector<Bounds1D> curveBounds_;
    std::vector<double> junctions_;
};

} // namespace Ormel::CAD
