#include "CAD/Topology/CoEdge.h"

#include "CAD/Curves/BoundedCurve.h"
#include "CAD/Curves/LimitedCurve.h"
#include "CAD/ExceptionCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "CAD/Surfaces/Surface.h"
#include "CAD/Topology/Edge.h"
#include "CAD/Topology/Loop.h"
#include "CAD/Topology/ReadSupport.h"
#include "CAD/Topology/Vertex.h"
#include "Core/Entities/PropertyNotifications.h"

#include <algorithm>

namespace Ormel::CAD {

namespace {

enum CoEdgeLinkBit : std::uint8_t { coedgeEdgeBit = 1, coedgeLoopBit = 2, coedgeSurfaceBit = 4, coedgeCurveBit = 8 };

void readDoubleList(Core::Serializer& serializer, std::vector<double>& values) {
    values.clear();
    for (std::uint64_t i = 0, count = serializer.readListCount(); i < count; ++i) {
        double value = 0;
        serializer.readDouble(value);
        values.push_back(value);
    }
}

void writeDoubleList(Core::Serializer& serializer, const std::vector<double>& values) {
    serializer.writeUInt64(values.size());
    for (double value : values)
        serializer.writeDouble(value);
}

} // namespace

CoEdge::CoEdge(Unregistered unregistered) : CADEntity(unregistered) {}

CoEdge::CoEdge(Edge* edge, bool orientation) : edge_(edge), orientation_(orientation) {
    edge->addCoEdge(this);
}

CoEdge::CoEdge(Edge* edge, bool orientation, Surface* surface, LimitedCurve* curve2D)
    : edge_(edge), surface_(surface), curve2D_(curve2D), orientation_(orientation) {
    edge->addCoEdge(this);
    if (surface_ != nullptr)
        surface_->addReferencer(this);
    if (curve2D_ != nullptr)
        curve2D_->addReferencer(this);
}

CoEdge::~CoEdge() {
    Core::clearLinkedList(referencers_);
}

void CoEdge::destroyIfRequested(const DestroyRequest& request) {
    if (request.detach && request.deleteObject && loop_ != nullptr) {
        // Destroyed from outside its loop: the loop takes it out, then
        // destroys it again, this time without a loop.
        loop_->removeCoEdge(this, true);
        return;
    }
    Core::DestroyedDispatcher<CoEdge, Core::Entity>::notifyDestroyed(this);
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
    writeDoubleList(serializer, edgeParameters_);
    writeDoubleList(serializer, curve2DParameters_);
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
    readDoubleList(serializer, edgeParameters_);
    readDoubleList(serializer, curve2DParameters_);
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
    if (edgeParameters_.size() != curve2DParameters_.size())
        return describe() + ": its parameter mapping is uneven";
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

void CoEdge::setSurfaceData(Surface* surface, LimitedCurve* curve2D, std::vector<double> edgeParameters,
                            std::vector<double> curve2DParameters) {
    Core::notifyPropertyWillChange(*this, "Surface");
    Surface* oldSurface = surface_;
    LimitedCurve* oldCurve = curve2D_;
    surface_ = surface;
    curve2D_ = curve2D;
    edgeParameters_ = std::move(edgeParameters);
    curve2DParameters_ = std::move(curve2DParameters);
    if (surface_ != nullptr && surface_ != oldSurface)
        surface_->addReferencer(this);
    if (curve2D_ != nullptr && curve2D_ != oldCurve)
        curve2D_->addReferencer(this);
    if (oldSurface != nullptr && oldSurface != surface_)
        oldSurface->removeReferencerAndRelease(this, true);
    if (oldCurve != nullptr && oldCurve != curve2D_)
        oldCurve->removeReferencerAndRelease(this, true);
    Core::notifyPropertyChanged(*this, "Surface");
}

double CoEdge::mapParameter(double t) const {
    if (edgeParameters_.size() < 2 || edgeParameters_.size() != curve2DParameters_.size())
        return t;
    auto upper = std::upper_bound(edgeParameters_.begin(), edgeParameters_.end(), t);
    std::size_t i = upper == edgeParameters_.begin() ? 0 : static_cast<std::size_t>(upper - edgeParameters_.begin()) - 1;
    i = std::min(i, edgeParameters_.size() - 2);
    const double span = edgeParameters_[i + 1] - edgeParameters_[i];
    const double f = span < 1e-12 ? 0.5 : (t - edgeParameters_[i]) / span;
    return curve2DParameters_[i] + f * (curve2DParameters_[i + 1] - curve2DParameters_[i]);
}

Geom::Point2 CoEdge::evaluate2D(double t) const {
    const Geom::Point3 p = curve2D_->evaluate(mapParameter(t));
    return {p.x, p.y};
}

std::vector<CoEdge*> CoEdge::split(const std::vector<double>& parameters, const std::vector<Edge*>& pieces) const {
    std::vector<CoEdge*> result;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Edge* piece = pieces[i];
        if (curve2D_ == nullptr) {
            result.push_back(new CoEdge(piece, orientation_));
            continue;
        }
        const Bounds1D range = piece->getBounds();
        auto* curve = new BoundedCurve(curve2D_, {mapParameter(range.min), mapParameter(range.max)});
        auto* coedge = new CoEdge(piece, orientation_, surface_, curve);
        std::vector<double> edgeParameters{range.min};
        std::vector<double> curveParameters{mapParameter(range.min)};
        for (double t : edgeParameters_)
            if (t > range.min + 1e-12 && t < range.max - 1e-12) {
                edgeParameters.push_back(t);
                curveParameters.push_back(mapParameter(t));
            }
        edgeParameters.push_back(range.max);
        curveParameters.push_back(mapParameter(range.max));
        if (!edgeParameters_.empty()) {
            coedge->edgeParameters_ = std::move(edgeParameters);
            coedge->curve2DParameters_ = std::move(curveParameters);
        }
        result.push_back(coedge);
    }
    (void)parameters;
    return result;
}

void CoEdge::setEdge(Edge* edge, bool release) {
    if (edge == edge_)
        return;
    Edge* old = edge_;
    if (old != nullptr && old->getStartVertex() != edge->getStartVertex())
        orientation_ = !orientation_;
    Core::notifyPropertyWillChange(*this, "Edge");
    edge_ = edge;
    edge->addCoEdge(this);
    if (old != nullptr) {
        if (release) {
            old->detachCoEdge(this);
        } else {
            PreventDestroy hold(old);
            old->detachCoEdge(this);
        }
    }
    Core::notifyPropertyChanged(*this, "Edge");
}

} // namespace Ormel::CAD
