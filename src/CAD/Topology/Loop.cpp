#include "CAD/Topology/Loop.h"

#include "CAD/ExceptionCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "CAD/Topology/CoEdge.h"
#include "CAD/Topology/Domain.h"
#include "CAD/Topology/Edge.h"
#include "CAD/Topology/ReadSupport.h"
#include "Core/Entities/CloneMap.h"
#include "Core/Entities/PropertyNotifications.h"

#include <algorithm>

namespace Ormel::CAD {

Loop::Loop(Unregistered unregistered) : CADEntity(unregistered) {}

Loop::Loop(const std::vector<CoEdge*>& coedges) : coedges_(coedges) {
    for (std::size_t i = 0; i < coedges_.size(); ++i)
        coedges_[i]->setLoop(this, static_cast<std::int32_t>(i));
}

Loop::~Loop() = default;

void Loop::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<Loop, Core::Entity>::notifyDestroyed(this);
    if (request.detach) {
        // The loop owns its coedges: they go with it, their edges may follow.
        std::vector<CoEdge*> coedges;
        coedges.swap(coedges_);
        for (CoEdge* coedge : coedges) {
            if (coedge == nullptr)
                continue;
            coedge->setLoop(nullptr, -1);
            destroyEntity(coedge);
        }
    }
    CADEntity::destroyIfRequested(request);
}

ORMEL_CAD_IDENTITY_ONLY(Loop, CADEntity, TypeCode::Loop, "Loop")

void Loop::write(Core::Serializer& serializer) const {
    CADEntity::write(serializer);
    serializer.writeEntityRef(domain_);
    writeReferenceVector(serializer, coedges_);
}

// Old files kept (edge, orientation) pairs in place of coedges: the coedges
// are made once every edge is read.
class Loop::OldFormatCallback : public Core::AfterDeserializationCallback {
public:
    explicit OldFormatCallback(Loop* loop) : Core::AfterDeserializationCallback(5000), loop_(loop), id_(loop->getId()) {}

    void run() override {
        if (id_ == 0 || Core::getEntity(id_) != loop_)
            return;
        for (std::size_t i = 0; i < edges.size(); ++i) {
            if (edges[i] == nullptr) {
                loop_->coedges_.push_back(nullptr);
                continue;
            }
            auto* coedge = new CoEdge(edges[i], orientations[i] != 0);
            coedge->setLoop(loop_, static_cast<std::int32_t>(loop_->coedges_.size()));
            loop_->coedges_.push_back(coedge);
        }
    }

    std::vector<Edge*> edges;
    std::vector<char> orientations;

private:
    Loop* loop_;
    std::uint32_t id_;
};

void Loop::read(Core::Serializer& serializer) {
    CADEntity::read(serializer);
    requestLoadCheck();
    domainNamed_ = readNamedReference(serializer, domain_);
    coedges_.clear();
    if (serializer.hasFormatVersion() && serializer.getFormatVersion() < 20000000) {
        auto callback = std::make_unique<OldFormatCallback>(this);
        std::vector<std::uint32_t> ids;
        std::uint32_t count = 0;
        serializer.readUInt32(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t id = 0;
            bool orientation = true;
            serializer.readUInt32(id);
            serializer.readBool(orientation);
            ids.push_back(id);
            callback->orientations.push_back(orientation ? 1 : 0);
        }
        callback->edges.assign(ids.size(), nullptr);
        if (Core::Serializer::EntityResolver* resolver = serializer.getResolver())
            for (std::size_t i = 0; i < ids.size(); ++i)
                resolver->resolve(ids[i], callback->edges[i]);
        serializer.addAfterDeserializationCallback(callback.release());
        return;
    }
    readReferenceVector(serializer, coedges_);
}

std::string Loop::checkLoaded() const {
    if (domainNamed_ && domain_ == nullptr)
        return describe() + ": its domain is missing";
    if (holdsNull(coedges_))
        return describe() + ": one of its coedges is missing";
    return {};
}

Core::Entity* Loop::clone(Core::CloneMap& cloneMap) const {
    std::vector<CoEdge*> coedges;
    for (const CoEdge* coedge : coedges_) {
        auto* edge = static_cast<Edge*>(Core::CloneMap::getOrClone(coedge->getEdge(), cloneMap));
        coedges.push_back(new CoEdge(edge, coedge->getOrientation()));
    }
    return new Loop(coedges);
}

void Loop::applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) {
    for (CoEdge* coedge : coedges_)
        if (coedge != nullptr && coedge->getEdge() != nullptr)
            Geom::applyTransformOnce(coedge->getEdge(), matrix, transformed);
    invalidate();
}

std::vector<CADEntity*> Loop::getReferencers() const {
    if (domain_ != nullptr)
        return {domain_};
    return {};
}

std::vector<CADEntity*> Loop::getReferencedEntities() const {
    return {coedges_.begin(), coedges_.end()};
}

void Loop::setDomain(Domain* domain) {
    Core::notifyPropertyWillChange(*this, "Domain");
    domain_ = domain;
    Core::notifyPropertyChanged(*this, "Domain");
}

void Loop::renumber() {
    for (std::size_t i = 0; i < coedges_.size(); ++i)
        coedges_[i]->setIndex(static_cast<std::int32_t>(i));
}

void Loop::reverse() {
    std::reverse(coedges_.begin(), coedges_.end());
    for (CoEdge* coedge : coedges_)
        coedge->invertOrientation();
    renumber();
    markModified();
}

std::vector<bool> Loop::getCoEdgeOrientations(const Edge* edge) const {
    std::vector<bool> result;
    for (const CoEdge* coedge : coedges_)
        if (coedge->getEdge() == edge)
            result.push_back(coedge->getOrientation());
    return result;
}

void Loop::removeCoEdge(CoEdge* coedge, bool releaseEdge) {
    auto found = std::find(coedges_.begin(), coedges_.end(), coedge);
    if (found == coedges_.end())
        throw ExceptionCAD("The coEdge, which has to be removed, is not in the list", "", "", 0);
    coedges_.erase(found);
    renumber();
    coedge->setLoop(nullptr, -1);
    Edge* edge = coedge->getEdge();
    if (!releaseEdge && edge != nullptr) {
        PreventDestroy hold(edge);
        destroyEntity(coedge);
    } else {
        destroyEntity(coedge);
    }
    markModified();
}

void Loop::replaceCoEdge(std::int32_t index, const std::vector<CoEdge*>& coedges, bool releaseSource) {
    if (index < 0 || static_cast<std::size_t>(index) >= coedges_.size())
        throw ExceptionCAD("The coEdge, which has to be removed, is not in the list", "", "", 0);
    CoEdge* old = coedges_[static_cast<std::size_t>(index)];
    std::vector<CoEdge*> inserted = coedges;
    if (!old->getOrientation())
        std::reverse(inserted.begin(), inserted.end());
    coedges_.insert(coedges_.begin() + index + 1, inserted.begin(), inserted.end());
    for (std::size_t i = 0; i < inserted.size(); ++i)
        inserted[i]->setLoop(this, index + 1 + static_cast<std::int32_t>(i));
    removeCoEdge(old, releaseSource);
}

Loop* Loop::createOnSurfaceBounds(Surface*, const Bounds2D&) {
    throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
}

} // namespace Ormel::CAD
