#include "CAD/Topology/CoEdge.h"

#include "CAD/Curves/BoundedCurve.h"
#include "CAD/Curves/LimitedCurve.h"
#include "CAD/Curves/SurfacicCurve.h"
#include "CAD/Module/OrmelCAD.h"
#include "CAD/ExceptionCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "CAD/Surfaces/Surface.h"
#include "CAD/Topology/Edge.h"
#include "CAD/Topology/Loop.h"
#include "CAD/Topology/ReadSupport.h"
#include "CAD/Topology/Vertex.h"
#include "Core/Entities/CloneMap.h"
#include "Core/Entities/PropertyNotifications.h"
#include "Geom/Matrix4.h"

#include <algorithm>

namespace Ormel::CAD {

namespace {

enum CoEdgeLinkBit : std::uint8_t { coedgeEdgeBit = 1, coedgeLoopBit = 2, coedgeSurfaceBit = 4, coedgeCurveBit = 8 };

double coedgeSurfaceTolerance(const Surface& surface) {
    double tolU = 0, tolV = 0;
    surface.getParametricTolerances(OrmelCAD::getPrecision(), tolU, tolV);
    return std::min(tolU, tolV);
}

} // namespace

CoEdge::CoEdge(Unregistered unregistered) : CADEntity(unregistered) {}

CoEdge::CoEdge(Edge* edge, bool orientation) : edge_(edge), orientation_(orientation) {
    edge->addCoEdge(this);
}

CoEdge::CoEdge(Edge* edge, bool orientation, Surface* surface, LimitedCurve* curve2D,
               const CurvePairSampling& sampling)
    : edge_(edge), surface_(surface), curve2D_(curve2D), orientation_(orientation), sampling_(sampling) {
    if (surface == nullptr || curve2D == nullptr)
        throw ExceptionCAD("A coedge on a surface needs its surface and its 2D curve", "", "", 0);
    edge->addCoEdge(this);
    curve2D_->addReferencer(this);
    surface_->addReferencer(this);
}

CoEdge::~CoEdge() {
    Core::clearLinkedList(referencers_);
}

void CoEdge::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<CoEdge, Core::Entity>::notifyDestroyed(this);
    if (request.detach && loop_ != nullptr) {
        Loop* loop = loop_;
        loop->detachCoEdge(this);
        loop_ = nullptr;
        index_ = -1;
    }
    if (!request.detach)
        Core::clearLinkedList(referencers_);
    CADEntity::destroyIfRequested(request);
}

ORMEL_CAD_IDENTITY_ONLY(CoEdge, CADEntity, TypeCode::CoEdge, "CoEdge")

void CoEdge::write(Core::Serializer& serializer) const {
    CADEntity::write(serializer);
    serializer.writeEntityRef(edge_);
    serializer.writeEntityRef(loop_);
    serializer.writeEntityRef(surface_);
    serializer.writeEntityRef(curve2D_);
    serializer.writeBool(orientation_);
    serializer.writeInt32(index_);
    sampling_.write(serializer);
    serializer.writeUInt64(Core::linkedListSize(referencers_));
    for (const Core::LinkedList<CADEntity*>* node = referencers_; node != nullptr; node = node->next)
        serializer.writeEntityRef(node->value);
}

void CoEdge::read(Core::Serializer& serializer) {
    CADEntity::read(serializer);
    requestLoadCheck();
    namedLinks_ = 0;
    if (readNamedReference(serializer, edge_))
        namedLinks_ |= coedgeEdgeBit;
    if (readNamedReference(serializer, loop_))
        namedLinks_ |= coedgeLoopBit;
    if (readNamedReference(serializer, surface_))
        namedLinks_ |= coedgeSurfaceBit;
    if (readNamedReference(serializer, curve2D_))
        namedLinks_ |= coedgeCurveBit;
    serializer.readBool(orientation_);
    serializer.readInt32(index_);
    sampling_.read(serializer);
    if (sampling_.first.size() == 1)
        throw ExceptionCAD("A coedge sampling needs at least 2 entries", "", "", 0);
    serializer.readEntityRefList(referencers_);
}

std::string CoEdge::checkLoaded() const {
    const std::pair<std::uint8_t, bool> links[] = {{coedgeEdgeBit, edge_ == nullptr},
                                                   {coedgeLoopBit, loop_ == nullptr},
                                                   {coedgeSurfaceBit, surface_ == nullptr},
                                                   {coedgeCurveBit, curve2D_ == nullptr}};
    for (const auto& [bit, missing] : links)
        if ((namedLinks_ & bit) != 0 && missing)
            return describe() + ": its edge, loop, surface or 2D curve is missing";
    if (edge_ == nullptr)
        return describe() + ": it has no edge";
    if (loop_ != nullptr &&
        (index_ < 0 || static_cast<std::size_t>(index_) >= loop_->getCoEdges().size() ||
         loop_->getCoEdges()[static_cast<std::size_t>(index_)] != this))
        return describe() + ": its index does not match " + loop_->describe();
    if ((surface_ == nullptr) != (curve2D_ == nullptr))
        return describe() + ": it has a surface or a 2D curve without the other";
    if (holdsNull(referencers_))
        return describe() + ": one of its referencers is missing";
    return {};
}

Geom::AABB CoEdge::computeAABB() const {
    return edge_ != nullptr ? edge_->computeAABB() : Geom::AABB();
}

std::vector<CADEntity*> CoEdge::getReferencers() const {
    Core::ThreadLock lock(entityMutex());
    std::vector<CADEntity*> result;
    for (const Core::LinkedList<CADEntity*>* node = referencers_; node != nullptr; node = node->next)
        result.push_back(node->value);
    return result;
}

std::vector<CADEntity*> CoEdge::getReferencedEntities() const {
    std::vector<CADEntity*> result;
    for (CADEntity* entity : {static_cast<CADEntity*>(edge_), static_cast<CADEntity*>(surface_),
                              static_cast<CADEntity*>(curve2D_)})
        if (entity != nullptr)
            result.push_back(entity);
    return result;
}

void CoEdge::removeReferencer(CADEntity* referencer) {
    Core::ThreadLock lock(entityMutex());
    Core::removeFromLinkedList(referencers_, referencer);
    markModified();
}

void CoEdge::referencedEntityDetached(CADEntity* entity, bool) {
    if (entity == edge_)
        edge_ = nullptr;
    if (entity == surface_)
        surface_ = nullptr;
    if (entity == curve2D_)
        curve2D_ = nullptr;
}

void CoEdge::setLoop(Loop* loop, std::int32_t index) {
    Core::notifyPropertyWillChange(*this, "Loop");
    loop_ = loop;
    index_ = loop != nullptr ? index : -1;
    Core::notifyPropertyChanged(*this, "Loop");
}

void CoEdge::setCurve2D(LimitedCurve* curve2D) {
    Core::notifyPropertyWillChange(*this, "Curve2D");
    curve2D_ = curve2D;
    Core::notifyPropertyChanged(*this, "Curve2D");
}

void CoEdge::setSurfaceAndCurve2D(Surface* surface, LimitedCurve* curve2D, const CurvePairSampling& sampling) {
    Core::notifyPropertyWillChange(*this, "Surface");
    surface_ = surface;
    Core::notifyPropertyChanged(*this, "Surface");
    setCurve2D(curve2D);
    sampling_ = sampling;
}

Core::Entity* CoEdge::clone(Core::CloneMap& cloneMap) const {
    CoEdge* copy = nullptr;
    if (curve2D_ != nullptr) {
        auto* curve = static_cast<LimitedCurve*>(Core::CloneMap::getOrClone(curve2D_, cloneMap));
        auto* surface = static_cast<Surface*>(Core::CloneMap::getOrClone(surface_, cloneMap));
        auto* edge = static_cast<Edge*>(Core::CloneMap::getOrClone(edge_, cloneMap));
        copy = new CoEdge(edge, orientation_, surface, curve, sampling_);
    } else {
        copy = new CoEdge(static_cast<Edge*>(Core::CloneMap::getOrClone(edge_, cloneMap)), orientation_);
    }
    if (loop_ != nullptr)
        copy->setLoop(loop_, index_);
    return copy;
}

void CoEdge::applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) {
    if (edge_ != nullptr)
        Geom::applyTransformOnce(edge_, matrix, transformed);
}

Vertex* CoEdge::getStartVertex() const {
    return orientation_ ? edge_->getStartVertex() : edge_->getEndVertex();
}

Vertex* CoEdge::getEndVertex() const {
    return orientation_ ? edge_->getEndVertex() : edge_->getStartVertex();
}

CoEdge* CoEdge::getNext() const {
    const std::vector<CoEdge*>& coedges = loop_->getCoEdges();
    return coedges[(static_cast<std::size_t>(index_) + 1) % coedges.size()];
}

CoEdge* CoEdge::getPrevious() const {
    const std::vector<CoEdge*>& coedges = loop_->getCoEdges();
    return index_ == 0 ? coedges.back() : coedges[static_cast<std::size_t>(index_) - 1];
}

std::vector<CoEdge*> CoEdge::getOtherCoEdges() const {
    std::vector<CoEdge*> result;
    for (CoEdge* coedge : edge_->getCoEdges())
        if (coedge != this)
            result.push_back(coedge);
    return result;
}

double CoEdge::mapParameter(double t) const {
    return sampling_.first.size() < 2 ? t : sampling_.mapFirstToSecond(t);
}

Geom::Point2 CoEdge::evaluate2D(double t) const {
    const Geom::Point3 p = curve2D_->evaluate(mapParameter(t));
    return {p.x, p.y};
}

void CoEdge::split(const std::vector<double>& parameters, const std::vector<Edge*>& pieces,
                   std::vector<CoEdge*>& out) const {
    if (parameters.empty())
        return;
    if (pieces.size() != parameters.size() + 1)
        throw ExceptionCAD("A split coedge needs one piece more than split parameters", "", "", 0);
    if (surface_ == nullptr) {
        for (Edge* piece : pieces)
            out.push_back(new CoEdge(piece, orientation_));
        return;
    }
    std::vector<CurvePairSampling> samplings;
    CurvePairSampling::splitAtParameters(sampling_, parameters, samplings);
    const Bounds1D bounds = curve2D_->getBounds();
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const double from = k == 0 ? bounds.min : mapParameter(parameters[k - 1]);
        const double to = k == parameters.size() ? bounds.max : mapParameter(parameters[k]);
        auto* curve = new BoundedCurve(curve2D_, {from, to});
        out.push_back(new CoEdge(pieces[k], orientation_, surface_, curve, samplings[k]));
    }
}

void CoEdge::splitAt(double t, const std::vector<Edge*>& pieces, std::vector<CoEdge*>& out) const {
    split({t}, pieces, out);
}

void CoEdge::setEdge(Edge* edge, bool releaseOld) {
    if (edge == edge_)
        return;
    Edge* old = edge_;
    bool flip = false;
    if (edge->getStartVertex() == edge->getEndVertex()) {
        // A closed edge has no distinct ends: compare where the two run.
        const std::vector<Geom::Point3> fresh = edge->getCurve()->evaluateMany(edge->getEqualLengthParameters(4));
        const std::vector<Geom::Point3> current = old->getCurve()->evaluateMany(old->getEqualLengthParameters(4));
        flip = fresh[1].distance(current[1]) > fresh[1].distance(current[2]);
    } else {
        flip = edge->getStartVertex() != old->getStartVertex();
    }
    if (releaseOld) {
        old->detachCoEdge(this);
    } else {
        PreventDestroy hold(old);
        old->detachCoEdge(this);
    }
    Core::notifyPropertyWillChange(*this, "Edge");
    edge_ = edge;
    Core::notifyPropertyChanged(*this, "Edge");
    edge->addCoEdge(this);
    if (flip) {
        orientation_ = !orientation_;
        if (surface_ != nullptr) {
            Curve* reversed = curve2D_->createReversedCurve(coedgeSurfaceTolerance(*surface_));
            auto* limited = dynamic_cast<LimitedCurve*>(reversed);
            if (limited == nullptr) {
                destroyEntity(reversed);
                throw ExceptionCAD("a reversed limited curve is not a limited curve", "", "", 0);
            }
            LimitedCurve* oldCurve = curve2D_;
            PreventDestroy holdSurface(surface_);
            oldCurve->removeReferencerAndRelease(this, true);
            setCurve2D(limited);
            limited->addReferencer(this);
        }
    }
    if (curve2D_ != nullptr) {
        PreventDestroy holdCurve(curve2D_);
        PreventDestroy holdSurface(surface_);
        auto* edgeCurve = new BoundedCurve(edge->getCurve(), edge->getBounds());
        auto* onSurface = new SurfacicCurve(surface_, curve2D_);
        CurvePairSampling sampling;
        try {
            sampling.build(*edgeCurve, *onSurface);
        } catch (...) {
            destroyEntity(onSurface);
            destroyEntity(edgeCurve);
            throw;
        }
        destroyEntity(onSurface);
        destroyEntity(edgeCurve);
        sampling_ = std::move(sampling);
    }
}

} // namespace Ormel::CAD
