#include "CAD/Topology/Loop.h"

#include "CAD/ExceptionCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "CAD/Topology/CoEdge.h"
#include "CAD/Topology/Domain.h"
#include "CAD/Topology/Edge.h"
#include "CAD/Topology/ReadSupport.h"
#include "CAD/Curves/LimitedCurve.h"
#include "CAD/Module/OrmelCAD.h"
#include "CAD/Topology/Vertex.h"
#include "Core/Entities/CloneMap.h"
#include "Core/Entities/PropertyNotifications.h"

#include <algorithm>
#include <functional>
#include <set>

namespace Ormel::CAD {

Loop::Loop(Unregistered unregistered) : CADEntity(unregistered) {}

Loop::Loop() = default;

Loop::Loop(const std::vector<CoEdge*>& coedges, bool weldVertices, bool release) {
    if (coedges.empty())
        throw ExceptionCAD("empty loop", "", "", 0);
    coedges_ = coedges;
    for (std::size_t i = 0; i < coedges_.size(); ++i) {
        if (coedges_[i]->getLoop() != nullptr) {
            // A coedge belongs to one loop: this loop gets its own copy of
            // the coedge's topology.
            Core::CloneMap cloneMap;
            coedges_[i] = static_cast<CoEdge*>(Core::CloneMap::getOrClone(coedges_[i], cloneMap));
        }
        coedges_[i]->setLoop(this, static_cast<std::int32_t>(i));
    }
    if (weldVertices)
        this->weldVertices(release);
}

Loop::Loop(LimitedCurve* boundary) {
    const double precision = OrmelCAD::getPrecision();
    std::vector<LimitedCurve*> subCurves;
    boundary->appendSubCurves(subCurves);
    Vertex* first = nullptr;
    Vertex* previous = nullptr;
    auto addPiece = [&](LimitedCurve* curve, const Bounds1D& piece, Vertex* end) {
        auto* edge = new Edge(curve, piece, previous, end);
        auto* coedge = new CoEdge(edge, true);
        coedge->setLoop(this, static_cast<std::int32_t>(coedges_.size()));
        coedges_.push_back(coedge);
        previous = end;
    };
    for (std::size_t s = 0; s < subCurves.size(); ++s) {
        LimitedCurve* curve = subCurves[s];
        if (first == nullptr)
            first = previous = new Vertex(curve->startPoint());
        const Bounds1D bounds = curve->getBounds();
        double from = bounds.min;
        const std::vector<double> breaks = curve->getDiscontinuityParameters(bounds, false, false);
        const std::vector<Geom::Point3> points = curve->evaluateMany(breaks);
        for (std::size_t k = 0; k < breaks.size(); ++k) {
            const Bounds1D piece{from, breaks[k] - 1e-12};
            if (curve->getLength(piece) < precision)
                continue;
            addPiece(curve, piece, new Vertex(points[k]));
            from = breaks[k] + 1e-12;
        }
        const Bounds1D last{from, bounds.max};
        if (curve->getLength(last) < precision)
            continue;
        addPiece(curve, last, s + 1 == subCurves.size() ? first : new Vertex(curve->endPoint()));
    }
    if (coedges_.empty()) {
        if (first != nullptr)
            destroyEntity(first);
        throw ExceptionCAD("empty loop", "", "", 0);
    }
    weldVertices(true);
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
        auto* copy = static_cast<CoEdge*>(Core::CloneMap::getOrClone(coedge, cloneMap));
        copy->setLoop(nullptr, -1);
        coedges.push_back(copy);
    }
    return new Loop(coedges, false, true);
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

void Loop::insertCoEdge(int position, CoEdge* coedge) {
    coedges_.insert(coedges_.begin() + position, coedge);
    coedge->setLoop(this, position);
    renumber();
}

void Loop::setCoEdges(const std::vector<CoEdge*>& coedges, bool weld, bool release) {
    if (coedges.empty())
        throw ExceptionCAD("empty loop", "", "", 0);
    coedges_ = coedges;
    for (std::size_t i = 0; i < coedges_.size(); ++i)
        coedges_[i]->setLoop(this, static_cast<std::int32_t>(i));
    if (weld)
        weldVertices(release);
    markModified();
}

void Loop::weldVertices(bool release) {
    for (std::size_t i = 0; i < coedges_.size(); ++i) {
        CoEdge* previous = coedges_[i == 0 ? coedges_.size() - 1 : i - 1];
        Vertex* end = previous->getEndVertex();
        Vertex* start = coedges_[i]->getStartVertex();
        if (end != start)
            start->merge(end, release, false, nullptr);
    }
}

void Loop::clear(bool destroyCoEdges) {
    if (destroyCoEdges) {
        while (!coedges_.empty())
            destroyEntity(coedges_.back());
        return;
    }
    for (CoEdge* coedge : coedges_)
        coedge->setLoop(nullptr, -1);
    coedges_.clear();
    markModified();
}

Edge* Loop::getEdgeAt(int index) const {
    return getCoEdge(index)->getEdge();
}

bool Loop::getOrientationAt(int index) const {
    return getCoEdge(index)->getOrientation();
}

int Loop::getCoEdgeIndex(const Edge* edge, bool orientation) const {
    for (std::size_t i = 0; i < coedges_.size(); ++i)
        if (coedges_[i]->getEdge() == edge && coedges_[i]->getOrientation() == orientation)
            return static_cast<int>(i);
    return -1;
}

std::vector<bool> Loop::getOrientations(const Edge* edge) const {
    std::vector<bool> result;
    for (const CoEdge* coedge : coedges_)
        if (coedge->getEdge() == edge)
            result.push_back(coedge->getOrientation());
    return result;
}

std::vector<std::pair<Edge*, bool>> Loop::getEdgesAndOrientations() const {
    std::vector<std::pair<Edge*, bool>> result;
    for (const CoEdge* coedge : coedges_)
        result.emplace_back(coedge->getEdge(), coedge->getOrientation());
    return result;
}

void Loop::getStartVertices(std::vector<Vertex*>& out) const {
    for (const CoEdge* coedge : coedges_)
        out.push_back(coedge->getStartVertex());
}

double Loop::getLength() const {
    double length = 0;
    for (const CoEdge* coedge : coedges_)
        length += coedge->getEdge()->getLength();
    return length;
}

void Loop::reverse() {
    std::reverse(coedges_.begin(), coedges_.end());
    for (CoEdge* coedge : coedges_)
        coedge->invertOrientation();
    renumber();
    markModified();
}

void Loop::removeCoEdgeAt(int index, bool release) {
    CoEdge* coedge = getCoEdge(index);
    if (release) {
        destroyEntity(coedge);
        return;
    }
    PreventDestroy hold(coedge->getEdge());
    destroyEntity(coedge);
}

void Loop::removeCoEdge(CoEdge* coedge, bool release) {
    auto found = std::find(coedges_.rbegin(), coedges_.rend(), coedge);
    if (found == coedges_.rend())
        throw ExceptionCAD("The coEdge, which has to be removed, is not in the list", "", "", 0);
    removeCoEdgeAt(static_cast<int>(coedges_.rend() - found) - 1, release);
}

void Loop::removeCoEdgesAt(std::vector<int> indices, bool release) {
    std::sort(indices.begin(), indices.end(), std::greater<>());
    for (int index : indices)
        removeCoEdgeAt(index, release);
}

void Loop::detachCoEdge(CoEdge* coedge) {
    auto found = std::find(coedges_.rbegin(), coedges_.rend(), coedge);
    if (found == coedges_.rend())
        throw ExceptionCAD("The coEdge, which has to be removed, is not in the list", "", "", 0);
    coedges_.erase(std::next(found).base());
    renumber();
    markModified();
    invalidate();
}

void Loop::replaceCoEdge(int index, const std::vector<CoEdge*>& coedges, bool release) {
    const bool forward = getOrientationAt(index);
    const std::size_t count = coedges.size();
    for (std::size_t k = 0; k < count; ++k) {
        CoEdge* coedge = coedges[forward ? k : count - 1 - k];
        coedges_.insert(coedges_.begin() + index + 1 + static_cast<std::ptrdiff_t>(k), coedge);
        coedge->setLoop(this, index + 1 + static_cast<int>(k));
    }
    removeCoEdgeAt(index, release);
}

void Loop::replaceCoEdgeRange(int first, int last, CoEdge* coedge, bool release) {
    insertCoEdge(last + 1, coedge);
    if (first <= last) {
        for (int i = first; i <= last; ++i)
            removeCoEdgeAt(first, release);
        return;
    }
    for (int i = static_cast<int>(coedges_.size()) - first - 1; i > 0; --i)
        removeCoEdgeAt(first + 1, release);
    for (int i = 0; i <= last; ++i)
        removeCoEdgeAt(0, release);
}

Loop* Loop::copyOnClonedEdges(Core::CloneMap& cloneMap) const {
    std::vector<CoEdge*> coedges;
    for (const CoEdge* coedge : coedges_) {
        Edge* edge = coedge->getEdge();
        Edge* target = nullptr;
        const auto& mapped = cloneMap.getSourceToClone();
        if (mapped.count(edge) != 0) {
            // Follow the replacement chain to its end.
            Core::Entity* current = edge;
            for (auto found = mapped.find(current); found != mapped.end() && found->second != nullptr &&
                                                    found->second != current;
                 found = mapped.find(current))
                current = found->second;
            target = asEdge(asShape(current));
            if (target == nullptr)
                target = edge;
        } else {
            Core::Entity* copy = edge->cloneShape(cloneMap);
            target = asEdge(asShape(copy));
            cloneMap.record(edge, copy);
        }
        coedges.push_back(new CoEdge(target, coedge->getOrientation()));
    }
    return new Loop(coedges, false, true);
}

std::vector<Loop*> Loop::getLoopsWithSameEdges() const {
    using LoopSet = std::set<Loop*, Core::EntityIdLess>;
    LoopSet common;
    bool firstCoEdge = true;
    for (const CoEdge* coedge : coedges_) {
        const std::vector<Loop*> loops = coedge->getEdge()->getLoops();
        LoopSet these(loops.begin(), loops.end());
        if (firstCoEdge) {
            common = std::move(these);
            firstCoEdge = false;
        } else {
            LoopSet kept;
            for (Loop* loop : common)
                if (these.count(loop) != 0)
                    kept.insert(loop);
            common = std::move(kept);
        }
        if (common.size() == 1)
            return {*common.begin()};
    }
    std::vector<Loop*> result;
    for (Loop* loop : common) {
        bool retained = loop == this;
        if (!retained) {
            retained = true;
            for (const CoEdge* coedge : loop->getCoEdges()) {
                const std::vector<Loop*> loops = coedge->getEdge()->getLoops();
                if (std::find(loops.begin(), loops.end(), this) == loops.end()) {
                    retained = false;
                    break;
                }
            }
        }
        if (retained)
            result.push_back(loop);
    }
    return result;
}

} // namespace Ormel::CAD
