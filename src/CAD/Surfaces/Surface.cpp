#include "CAD/Surfaces/Surface.h"

#include "CAD/Module/OrmelCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "CAD/Tools/SurfaceCurveProjector.h"
#include "CAD/Tools/SurfaceFragments.h"
#include "CAD/Topology/Edge.h"
#include "CAD/Topology/Face.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/Persistence/Serializer.h"
#include "Geom/AABB.h"
#include "Geom/Matrix4.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ormel::CAD {

namespace {

// Files older than this listed the edges of a surface among its referencers;
// those links are dropped once the whole file is read.
constexpr std::int32_t surfaceEdgeReferencerVersion = 20000000;

class DropSurfaceEdgeReferencers : public Core::AfterDeserializationCallback {
public:
    explicit DropSurfaceEdgeReferencers(Surface* surface) : surface_(surface) {}
    void run() override {
        for (CADEntity* referencer : surface_->getReferencers())
            if (referencer != nullptr && referencer->getTypeId() == TypeCode::Edge) {
                // The last release destroys the surface: stop looking then.
                const bool last = surface_->getReferencers().size() <= 1;
                surface_->removeReferencerAndRelease(referencer, true);
                if (last)
                    return;
            }
    }

private:
    Surface* surface_;
};

} // namespace

Surface::Surface() = default;

Surface::Surface(Unregistered unregistered) : CADEntity(unregistered) {}

Surface::~Surface() {
    Core::clearLinkedList(referencers_);
}

void Surface::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<Surface, Core::Entity>::notifyDestroyed(this);
    if (!request.detach)
        Core::clearLinkedList(referencers_);
    CADEntity::destroyIfRequested(request);
}

ORMEL_CAD_IDENTITY_ONLY(Surface, CADEntity, TypeCode::Surface, "Surface")

void Surface::write(Core::Serializer& serializer) const {
    CADEntity::write(serializer);
    serializeCommon(serializer);
}

void Surface::read(Core::Serializer& serializer) {
    CADEntity::read(serializer);
    deserializeCommon(serializer);
}

void Surface::serializeCommon(Core::Serializer& serializer) const {
    serializer.writeUInt64(Core::linkedListSize(referencers_));
    for (const Core::LinkedList<CADEntity*>* node = referencers_; node != nullptr; node = node->next)
        serializer.writeEntityRef(node->value);
    for (double value : rectangle_)
        serializer.writeDouble(value);
}

void Surface::deserializeCommon(Core::Serializer& serializer) {
    serializer.readEntityRefList(referencers_);
    for (double& value : rectangle_)
        serializer.readDouble(value);
    if (serializer.hasFormatVersion() && !serializer.readsFormatFrom(surfaceEdgeReferencerVersion))
        serializer.addAfterDeserializationCallback(new DropSurfaceEdgeReferencers(this));
}

std::vector<CADEntity*> Surface::getReferencers() const {
    Core::ThreadLock lock(entityMutex());
    return Core::linkedListValues(referencers_);
}

void Surface::addReferencer(CADEntity* referencer) {
    Core::ThreadLock lock(entityMutex());
    Core::pushLinkedList(referencers_, referencer);
    markModified();
}

void Surface::removeReferencer(CADEntity* referencer) {
    Core::ThreadLock lock(entityMutex());
    Core::removeFromLinkedList(referencers_, referencer);
    markModified();
}

bool Surface::isClosed(bool* closedU, bool* closedV) const {
    if (closedU != nullptr)
        *closedU = false;
    if (closedV != nullptr)
        *closedV = false;
    return false;
}

bool Surface::isPeriodic(bool* periodicU, bool* periodicV, double* periodU, double* periodV) const {
    if (periodicU != nullptr)
        *periodicU = false;
    if (periodicV != nullptr)
        *periodicV = false;
    if (periodU != nullptr)
        *periodU = 0;
    if (periodV != nullptr)
        *periodV = 0;
    return false;
}

bool Surface::isDegenerated(Degeneration* degeneration) const {
    if (degeneration != nullptr)
        *degeneration = {};
    return false;
}

std::vector<Surface::IsoParameter> Surface::getDegeneratedIsoParameters() const {
    std::vector<IsoParameter> isos;
    Degeneration flags;
    bool closedU = false, closedV = false;
    if (!isLimited() || !isDegenerated(&flags) || !isClosed(&closedU, &closedV))
        return isos;
    const Bounds2D bounds = getBounds();
    if (closedV && flags.uMin)
        isos.push_back({0, bounds.u.min});
    if (closedV && flags.uMax)
        isos.push_back({0, bounds.u.max});
    if (closedU && flags.vMin)
        isos.push_back({1, bounds.v.min});
    if (closedU && flags.vMax)
        isos.push_back({1, bounds.v.max});
    return isos;
}

Geom::Point3 Surface::evaluate(const Geom::Point2& uv, Geom::Point3* du, Geom::Point3* dv, Geom::Point3* duu,
                               Geom::Point3* dvv, Geom::Point3* duv) const {
    std::vector<Geom::Point3> vdu, vdv, vduu, vdvv, vduv;
    const std::vector<Geom::Point3> points =
        evaluateMany({uv}, du ? &vdu : nullptr, dv ? &vdv : nullptr, duu ? &vduu : nullptr, dvv ? &vdvv : nullptr,
                     duv ? &vduv : nullptr);
    const std::pair<Geom::Point3*, std::vector<Geom::Point3>*> outputs[] = {
        {du, &vdu}, {dv, &vdv}, {duu, &vduu}, {dvv, &vdvv}, {duv, &vduv}};
    for (const auto& [out, values] : outputs)
        if (out != nullptr)
            *out = values->front();
    return points.front();
}

std::vector<Geom::Point3> Surface::evaluateMany(const std::vector<Geom::Point2>& uvs, std::vector<Geom::Point3>* du,
                                                std::vector<Geom::Point3>* dv, std::vector<Geom::Point3>* duu,
                                                std::vector<Geom::Point3>* dvv,
                                                std::vector<Geom::Point3>* duv) const {
    std::vector<Geom::Point3> points(uvs.size());
    for (std::vector<Geom::Point3>* out : {du, dv, duu, dvv, duv})
        if (out != nullptr)
            out->resize(uvs.size());
    for (std::size_t i = 0; i < uvs.size(); ++i)
        points[i] = evaluate(uvs[i], du ? &(*du)[i] : nullptr, dv ? &(*dv)[i] : nullptr, duu ? &(*duu)[i] : nullptr,
                             dvv ? &(*dvv)[i] : nullptr, duv ? &(*duv)[i] : nullptr);
    return points;
}

Geom::Point2 Surface::projectPoint(const Geom::Point3& point, double tolerance, Geom::Point3* projected) const {
    return projectPointInBounds(point, getBounds(), tolerance, projected);
}

Geom::Point2 Surface::getEdgePointParameters(const Bounds2D& bounds, Edge* edge, bool, double t, Loop*,
                                             bool) const {
    return projectPointInBounds(edge->evaluate(t), bounds, OrmelCAD::getPrecision(), nullptr);
}

bool Surface::getSeamCounterpart(const Geom::Point2&, bool& hasU, double&, bool& hasV, double&) const {
    hasU = false;
    hasV = false;
    return false;
}

Surface::ParameterLists Surface::getBreakParameters(const Bounds2D&, int) const {
    return {};
}

Surface::ParameterLists Surface::getCriticalParameters(const Bounds2D& bounds) const {
    return {{bounds.u.min, bounds.u.middle(), bounds.u.max}, {bounds.v.min, bounds.v.middle(), bounds.v.max}};
}

NURBSSurface* Surface::toNURBS(const Bounds2D& bounds) const {
    if (!(bounds.u.max >= bounds.u.min) || !(bounds.v.max >= bounds.v.min)) {
        Core::printWarning("Convertion en NURBS impossible, le type %s n'est pas gérer", getTypeName().c_str());
        return nullptr;
    }
    // The fit through the fragment corners needs the surface approximator.
    throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
}

void Surface::extendParametricExtent(const Bounds2D& bounds) {
    rectangle_[0] = std::min(rectangle_[0], bounds.u.min);
    rectangle_[1] = std::min(rectangle_[1], bounds.v.min);
    rectangle_[2] = std::max(rectangle_[2], bounds.u.max);
    rectangle_[3] = std::max(rectangle_[3], bounds.v.max);
}

Bounds2D Surface::getParametricExtent() const {
    if (rectangle_[2] >= rectangle_[0] && rectangle_[3] >= rectangle_[1])
        return {{rectangle_[0], rectangle_[2]}, {rectangle_[1], rectangle_[3]}};
    Bounds2D extent = Bounds2D::none();
    for (CADEntity* referencer : getReferencers())
        if (referencer != nullptr && referencer->getTypeId() == TypeCode::Face) {
            const Bounds2D box = static_cast<Face*>(referencer)->getParametricBounds();
            if (box.isEmpty())
                continue;
            extent.extend(box.u.min, box.v.min);
            extent.extend(box.u.max, box.v.max);
        }
    return extent;
}

PolylineCurve* Surface::projectCurve(const Curve& curve, const Bounds1D& bounds, double tolerance) const {
    return SurfaceCurveProjector(curve, bounds, *this, tolerance, false, true).project();
}

PolylineCurve* Surface::projectCurve(const Curve& curve, const Bounds1D& bounds, double tolerance,
                                     bool sameSense) const {
    return SurfaceCurveProjector(curve, bounds, *this, tolerance, true, sameSense).project();
}

double Surface::getParametricTolerance(double tolerance3D) const {
    double tolU = 0, tolV = 0;
    getParametricTolerances(tolerance3D, tolU, tolV);
    return std::min(tolU, tolV);
}

Surface::ParameterLists Surface::sampleGrid(const Bounds2D& bounds, int uCount, int vCount,
                                            PointGrid* points) const {
    uCount = std::max(uCount, 2);
    vCount = std::max(vCount, 2);
    ParameterLists parameters;
    for (int i = 0; i < uCount; ++i)
        parameters.first.push_back(bounds.u.min + i * bounds.u.length() / (uCount - 1));
    for (int j = 0; j < vCount; ++j)
        parameters.second.push_back(bounds.v.min + j * bounds.v.length() / (vCount - 1));
    if (points != nullptr)
        evaluateGrid(parameters, points);
    return parameters;
}

void Surface::evaluateGrid(const ParameterLists& parameters, PointGrid* points, PointGrid* du, PointGrid* dv,
                           PointGrid* duu, PointGrid* dvv, PointGrid* duv) const {
    const int uCount = static_cast<int>(parameters.first.size());
    const int vCount = static_cast<int>(parameters.second.size());
    std::vector<Geom::Point2> uvs;
    uvs.reserve(static_cast<std::size_t>(uCount) * vCount);
    for (double u : parameters.first)
        for (double v : parameters.second)
            uvs.push_back({u, v});
    std::vector<Geom::Point3> values[5];
    PointGrid* grids[5] = {du, dv, duu, dvv, duv};
    std::vector<Geom::Point3> result = evaluateMany(uvs, du ? &values[0] : nullptr, dv ? &values[1] : nullptr,
                                                    duu ? &values[2] : nullptr, dvv ? &values[3] : nullptr,
                                                    duv ? &values[4] : nullptr);
    if (points != nullptr)
        *points = {std::move(result), uCount, vCount};
    for (int k = 0; k < 5; ++k)
        if (grids[k] != nullptr)
            *grids[k] = {std::move(values[k]), uCount, vCount};
}

std::vector<Geom::Point2> Surface::collectFragmentCorners(const Bounds2D& bounds, double precision,
                                                          std::vector<Geom::Point3>* points) const {
    std::vector<Geom::Point2> corners;
    for (const std::unique_ptr<Fragment>& fragment : SurfaceFragmenter(*this, bounds, precision).run()) {
        const Bounds1D& u = fragment->uRange;
        const Bounds1D& v = fragment->vRange;
        for (const Geom::Point2 corner :
             {Geom::Point2{u.min, v.min}, Geom::Point2{u.min, v.max}, Geom::Point2{u.max, v.min},
              Geom::Point2{u.max, v.max}})
            if (std::none_of(corners.begin(), corners.end(),
                             [&](const Geom::Point2& known) { return Geom::Point2::isEqual(known, corner); }))
                corners.push_back(corner);
    }
    if (points != nullptr) {
        std::vector<Geom::Point3> evaluated = evaluateMany(corners);
        points->insert(points->end(), evaluated.begin(), evaluated.end());
    }
    return corners;
}

double Surface::computeShearDistortion() const {
    ParameterLists parameters = sampleGrid(getBounds(), 10, 10, nullptr);
    Degeneration flags;
    isDegenerated(&flags);
    if (flags.uMin)
        parameters.first.erase(parameters.first.begin());
    if (flags.uMax)
        parameters.first.pop_back();
    if (flags.vMin)
        parameters.second.erase(parameters.second.begin());
    if (flags.vMax)
        parameters.second.pop_back();
    PointGrid points, du, dv;
    evaluateGrid(parameters, &points, &du, &dv);
    const double halfTurn = std::numbers::pi / 2;
    double smallest = 1e12;
    for (std::size_t i = 0; i < du.points.size(); ++i) {
        const double cosine =
            std::clamp(du.points[i].normalized().dot(dv.points[i].normalized()), -1.0, 1.0);
        double angle = std::acos(cosine);
        if (angle > halfTurn)
            angle = std::numbers::pi - angle;
        smallest = std::min(smallest, angle);
    }
    return (halfTurn - smallest) / halfTurn;
}

void Surface::moveIntoFirstPeriod(Geom::GeomEntity& curve2D) const {
    bool periodicU = false, periodicV = false;
    double periodU = 0, periodV = 0;
    isPeriodic(&periodicU, &periodicV, &periodU, &periodV);
    const Geom::AABB box = curve2D.computeAABB();
    // The shift that brings [low, high] to start in [0, period): a curve
    // past the period moves down, one wholly below 0 moves up until its end
    // is past 0.
    const auto shiftFor = [](bool periodic, double period, double low, double high) {
        if (!periodic || !(period >= 1e-12))
            return 0.0;
        if (low > period - 1e-12)
            return -std::trunc(low / period) * period;
        if (high < 1e-12)
            return (std::floor(-high / period) + 1) * period;
        return 0.0;
    };
    const Geom::Point3 shift{shiftFor(periodicU, periodU, box.low.x, box.high.x),
                             shiftFor(periodicV, periodV, box.low.y, box.high.y), 0};
    if (shift.x == 0 && shift.y == 0)
        return;
    Geom::applyTransform(&curve2D, Geom::Matrix4::translation(shift));
}

void sortPointsAlong(std::vector<Geom::Point2>& points, int direction) {
    if (direction == 0)
        std::sort(points.begin(), points.end(), [](const Geom::Point2& a, const Geom::Point2& b) { return a.x < b.x; });
    else if (direction == 1)
        std::sort(points.begin(), points.end(), [](const Geom::Point2& a, const Geom::Point2& b) { return a.y < b.y; });
}

} // namespace Ormel::CAD
