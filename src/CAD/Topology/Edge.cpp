#include "CAD/Topology/Edge.h"

#include "CAD/BSpline/NURBSCurve.h"
#include "CAD/Curves/LimitedCurve.h"
#include "CAD/Curves/PolylineCurve.h"
#include "CAD/ExceptionCAD.h"
#include "CAD/Module/OrmelCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "CAD/Surfaces/Surface.h"
#include "CAD/Topology/CoEdge.h"
#include "CAD/Topology/Domain.h"
#include "CAD/Topology/Loop.h"
#include "CAD/Topology/Model.h"
#include "CAD/Topology/ReadSupport.h"
#include "CAD/Topology/Vertex.h"
#include "Core/Entities/CloneMap.h"
#include "Core/Entities/PropertyNotifications.h"
#include "Core/Logging/Log.h"
#include "Geom/Matrix4.h"

#include <cmath>
#include <map>

namespace Ormel::CAD {

namespace {

enum EdgeLinkBit : std::uint8_t { startBit = 1, endBit = 2, curveBit = 4, polylineBit = 8 };

template <class T> void announceEdgeLink(Edge* edge, const char* name, T& field, T value) {
    Core::notifyPropertyWillChange(*edge, name);
    field = value;
    Core::notifyPropertyChanged(*edge, name);
}

} // namespace

Edge::Edge(Unregistered unregistered) : Shape(unregistered) {}

Edge::Edge(Curve* curve, const Bounds1D& bounds, Vertex* start, Vertex* end, Curve* polyline)
    : start_(start), end_(end), curve_(curve), polyline_(polyline), bounds_(bounds) {
    if (start_ == nullptr)
        setStart(new Vertex(curve->evaluate(bounds.min)));
    if (end_ == nullptr)
        setEnd(new Vertex(curve->evaluate(bounds.max)));
    start_->addEdge(this);
    end_->addEdge(this);
    curve_->addReferencer(this);
    if (polyline_ == nullptr)
        computePolyline();
    else
        polyline_->addReferencer(this);
}

Edge::Edge(Curve* curve, Vertex* start, Vertex* end) : start_(start), end_(end), curve_(curve) {
    const double precision = OrmelCAD::getPrecision();
    double t1 = curve->projectPoint(start->getPosition(), precision, nullptr);
    double t2 = curve->projectPoint(end->getPosition(), precision, nullptr);
    double period = 0;
    const bool limitedClosed = curve->isLimited() && curve->isClosed(precision);
    if (curve->isPeriodic(&period) && period > 0) {
        while (t1 - t2 >= -1e-12)
            t1 -= period;
    } else if (limitedClosed) {
        const auto* limited = static_cast<const LimitedCurve*>(curve);
        const double tolerance = 10 * limited->getParametricTolerance(precision);
        const Bounds1D range = limited->getBounds();
        if (std::fabs(t1 - range.max) <= tolerance)
            t1 = range.min;
        if (std::fabs(t2 - range.min) <= tolerance)
            t2 = range.max;
    }
    const double d = t1 - t2;
    if (d >= -1e-12 && limitedClosed)
        // The edge wraps over the curve's seam: two pieces joined into a
        // composite curve, which comes with the lower-topology classes.
        throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
    if (d > 1e-12) {
        setCurveLink(curve->createReversedCurve(precision));
        t1 = curve_->projectPoint(start->getPosition(), precision, nullptr);
        t2 = curve_->projectPoint(end->getPosition(), precision, nullptr);
    }
    setBoundsValue({t1, t2});
    linkAndDiscretize();
}

Edge::Edge(LimitedCurve* curve) : curve_(curve), bounds_(curve->getBounds()) {
    setStart(new Vertex(curve->evaluate(bounds_.min)));
    setEnd(new Vertex(curve->evaluate(bounds_.max)));
    linkAndDiscretize();
}

Edge::~Edge() {
    Core::clearLinkedList(coedges_);
}

void Edge::linkAndDiscretize() {
    start_->addEdge(this);
    end_->addEdge(this);
    curve_->addReferencer(this);
    computePolyline();
}

void Edge::setStart(Vertex* vertex) {
    announceEdgeLink(this, "Vertex1", start_, vertex);
}

void Edge::setEnd(Vertex* vertex) {
    announceEdgeLink(this, "Vertex2", end_, vertex);
}

void Edge::setCurveLink(Curve* curve) {
    announceEdgeLink(this, "Curve", curve_, curve);
}

void Edge::setPolylineLink(Curve* polyline) {
    announceEdgeLink(this, "Polyline", polyline_, polyline);
}

void Edge::setBoundsValue(const Bounds1D& bounds) {
    announceEdgeLink(this, "Bounds", bounds_, bounds);
}

void Edge::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<Edge, Core::Entity>::notifyDestroyed(this);
    lineStyle_.reset();
    if (request.detach) {
        addPreventDestroy();
        while (coedges_ != nullptr) {
            CoEdge* coedge = coedges_->value;
            if (coedge != nullptr && coedge->getLoop() != nullptr) {
                coedge->getLoop()->removeCoEdge(coedge, true);
            } else if (coedge != nullptr && !coedge->isDestroying()) {
                // A coedge in no loop would never leave through one.
                destroyEntity(coedge);
            }
            if (coedges_ != nullptr && coedges_->value == coedge) {
                Core::LinkedList<CoEdge*>* node = coedges_;
                coedges_ = node->next;
                delete node;
            }
        }
        if (Curve* curve = curve_) {
            setCurveLink(nullptr);
            curve->removeReferencerAndRelease(this, true);
        }
        if (Curve* polyline = polyline_) {
            setPolylineLink(nullptr);
            polyline->removeReferencerAndRelease(this, true);
        }
        releasePreventDestroy();
    }
    Shape::destroyIfRequested(request);
}

ORMEL_CAD_IDENTITY_ONLY(Edge, Shape, TypeCode::Edge, "Edge")

void Edge::write(Core::Serializer& serializer) const {
    Shape::write(serializer);
    serializer.writeEntityRef(start_);
    serializer.writeEntityRef(end_);
    serializer.writeEntityRef(curve_);
    serializer.writeDouble(bounds_.min);
    serializer.writeDouble(bounds_.max);
    serializer.writeUInt64(Core::linkedListSize(coedges_));
    for (const Core::LinkedList<CoEdge*>* node = coedges_; node != nullptr; node = node->next)
        serializer.writeEntityRef(node->value);
    serializer.writeEntityRef(polyline_);
    serializer.writeBool(lineStyle_ != nullptr);
    if (lineStyle_ != nullptr) {
        for (double component : lineStyle_->color)
            serializer.writeDouble(component);
        serializer.writeDouble(lineStyle_->width);
        serializer.writeInt16(lineStyle_->style);
    }
}

void Edge::read(Core::Serializer& serializer) {
    Shape::read(serializer);
    requestLoadCheck();
    const bool versioned = serializer.hasFormatVersion();
    const std::int32_t version = versioned ? serializer.getFormatVersion() : 0;
    if (versioned && version < 20000000) {
        readOldFormat(serializer);
        return;
    }
    readEndsCurveAndBounds(serializer);
    serializer.readEntityRefList(coedges_);
    if (readNamedReference(serializer, polyline_))
        namedLinks_ |= polylineBit;
    lineStyle_.reset();
    if (versioned && version < 20020037)
        return;
    bool present = false;
    serializer.readBool(present);
    if (!present)
        return;
    auto style = std::make_unique<EdgeLineStyle>();
    for (double& component : style->color)
        serializer.readDouble(component);
    serializer.readDouble(style->width);
    serializer.readInt16(style->style);
    lineStyle_ = std::move(style);
}

// Old files kept the coedges' curves on surfaces with the edge; once every
// entity is read they go to the coedges that the (loop, index) pairs name.
class Edge::OldFormatCallback : public Core::AfterDeserializationCallback {
public:
    struct SurfaceDefinition {
        Surface* surface = nullptr;
        LimitedCurve* curve2D = nullptr;
        Loop* loop = nullptr;
        bool orientation = true;
        CurvePairSampling sampling;
    };

    OldFormatCallback(Edge* edge) : Core::AfterDeserializationCallback(5001), edge_(edge), id_(edge->getId()) {}

    void run() override {
        if (id_ == 0 || Core::getEntity(id_) != edge_)
            return;
        for (std::size_t i = 0; i < loops.size(); ++i) {
            Loop* loop = loops[i];
            if (loop == nullptr) {
                edge_->loadFault_ = edge_->describe() + ": the loop of an old coedge is missing";
                return;
            }
            const std::int32_t index = indices[i];
            if (index < 0 || static_cast<std::size_t>(index) >= loop->getCoEdges().size()) {
                edge_->loadFault_ =
                    edge_->describe() + ": old coedge index " + std::to_string(index) + " outside " + loop->describe();
                return;
            }
            CoEdge* coedge = loop->getCoEdges()[static_cast<std::size_t>(index)];
            for (const SurfaceDefinition& definition : definitions)
                if (definition.loop == loop && definition.orientation == coedge->getOrientation())
                    coedge->setSurfaceAndCurve2D(definition.surface, definition.curve2D, definition.sampling);
        }
    }

    std::vector<Loop*> loops;
    std::vector<std::int32_t> indices;
    std::vector<SurfaceDefinition> definitions;

private:
    Edge* edge_;
    std::uint32_t id_;
};

void Edge::readEndsCurveAndBounds(Core::Serializer& serializer) {
    namedLinks_ = 0;
    if (readNamedReference(serializer, start_))
        namedLinks_ |= startBit;
    if (readNamedReference(serializer, end_))
        namedLinks_ |= endBit;
    if (readNamedReference(serializer, curve_))
        namedLinks_ |= curveBit;
    serializer.readDouble(bounds_.min);
    serializer.readDouble(bounds_.max);
}

void Edge::readOldFormat(Core::Serializer& serializer) {
    auto callback = std::make_unique<OldFormatCallback>(this);
    std::vector<std::uint32_t> loopIds;
    for (std::uint64_t i = 0, count = serializer.readListCount(); i < count; ++i) {
        std::uint32_t id = 0;
        std::int32_t index = 0;
        serializer.readUInt32(id);
        serializer.readInt32(index);
        loopIds.push_back(id);
        callback->indices.push_back(index);
    }
    readEndsCurveAndBounds(serializer);
    struct DefinitionIds {
        std::uint32_t surface = 0, curve2D = 0, loop = 0;
    };
    std::vector<DefinitionIds> definitionIds;
    for (std::uint64_t i = 0, count = serializer.readListCount(); i < count; ++i) {
        DefinitionIds ids;
        OldFormatCallback::SurfaceDefinition definition;
        serializer.readUInt32(ids.surface);
        serializer.readUInt32(ids.curve2D);
        serializer.readUInt32(ids.loop);
        serializer.readBool(definition.orientation);
        definition.sampling.read(serializer);
        definitionIds.push_back(ids);
        callback->definitions.push_back(std::move(definition));
    }
    if (readNamedReference(serializer, polyline_))
        namedLinks_ |= polylineBit;
    // Every slot exists before one is handed to the resolver.
    callback->loops.assign(loopIds.size(), nullptr);
    if (Core::Serializer::EntityResolver* resolver = serializer.getResolver()) {
        for (std::size_t i = 0; i < loopIds.size(); ++i)
            resolver->resolve(loopIds[i], callback->loops[i]);
        for (std::size_t i = 0; i < definitionIds.size(); ++i) {
            resolver->resolve(definitionIds[i].surface, callback->definitions[i].surface);
            resolver->resolve(definitionIds[i].curve2D, callback->definitions[i].curve2D);
            resolver->resolve(definitionIds[i].loop, callback->definitions[i].loop);
        }
    }
    serializer.addAfterDeserializationCallback(callback.release());
}

std::string Edge::checkLoaded() const {
    if (!loadFault_.empty())
        return loadFault_;
    const std::pair<std::uint8_t, bool> links[] = {{startBit, start_ == nullptr},
                                                   {endBit, end_ == nullptr},
                                                   {curveBit, curve_ == nullptr},
                                                   {polylineBit, polyline_ == nullptr}};
    for (const auto& [bit, missing] : links)
        if ((namedLinks_ & bit) != 0 && missing)
            return describe() + ": a vertex or curve of it is missing";
    if (holdsNull(coedges_))
        return describe() + ": one of its coedges is missing";
    return Shape::checkLoaded();
}

Core::Entity* Edge::clone(Core::CloneMap& cloneMap) const {
    auto* polyline = static_cast<Curve*>(Core::CloneMap::getOrClone(polyline_, cloneMap));
    auto* end = static_cast<Vertex*>(Core::CloneMap::getOrClone(end_, cloneMap));
    auto* start = static_cast<Vertex*>(Core::CloneMap::getOrClone(start_, cloneMap));
    auto* curve = static_cast<Curve*>(Core::CloneMap::getOrClone(curve_, cloneMap));
    auto* copy = new Edge(curve, bounds_, start, end, polyline);
    copy->setLineStyle(lineStyle_.get());
    return copy;
}

Core::Entity* Edge::cloneShape(Core::CloneMap& cloneMap) const {
    auto* end = static_cast<Vertex*>(Core::CloneMap::getOrClone(end_, cloneMap));
    auto* start = static_cast<Vertex*>(Core::CloneMap::getOrClone(start_, cloneMap));
    Edge* copy = nullptr;
    if (auto* mapped = static_cast<Curve*>(cloneMap.getClone(curve_))) {
        copy = new Edge(mapped, start, end);
    } else {
        NURBSCurve* nurbs = curve_->toNURBS(bounds_);
        if (nurbs == nullptr)
            throw ExceptionCAD("the curve of %s cannot be converted", "", "", 0, describe().c_str());
        copy = new Edge(nurbs, start, end);
        cloneMap.record(curve_, nurbs);
    }
    copy->setLineStyle(lineStyle_.get());
    return copy;
}

void Edge::applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) {
    if (curve_ != nullptr)
        Geom::applyTransformOnce(curve_, matrix, transformed);
    if (start_ != nullptr)
        Geom::applyTransformOnce(start_, matrix, transformed);
    if (end_ != nullptr)
        Geom::applyTransformOnce(end_, matrix, transformed);
    if (matrix.hasScale()) {
        if (Curve* polyline = polyline_) {
            setPolylineLink(nullptr);
            polyline->removeReferencerAndRelease(this, true);
        }
        computePolyline();
    } else if (polyline_ != nullptr) {
        Geom::applyTransformOnce(polyline_, matrix, transformed);
    }
    markModified();
}

Geom::AABB Edge::computeAABB() const {
    if (const auto* polyline = dynamic_cast<const PolylineCurve*>(polyline_))
        return polyline->computeAABB();
    if (polyline_ != nullptr && polyline_->isLimited())
        return polyline_->computeAABB();
    return {};
}

std::vector<CADEntity*> Edge::getReferencers() const {
    Core::ThreadLock lock(entityMutex());
    std::vector<CADEntity*> result = Shape::getReferencers();
    for (const Core::LinkedList<CoEdge*>* node = coedges_; node != nullptr; node = node->next)
        result.push_back(node->value);
    return result;
}

std::vector<CADEntity*> Edge::getReferencedEntities() const {
    std::vector<CADEntity*> result;
    for (CADEntity* entity : {static_cast<CADEntity*>(curve_), static_cast<CADEntity*>(polyline_),
                              static_cast<CADEntity*>(start_), static_cast<CADEntity*>(end_)})
        if (entity != nullptr)
            result.push_back(entity);
    return result;
}

void Edge::removeReferencer(CADEntity* referencer) {
    Core::ThreadLock lock(entityMutex());
    if (referencer != nullptr && referencer->isKindOf(TypeCode::CoEdge)) {
        for (Core::LinkedList<CoEdge*>** link = &coedges_; *link != nullptr; link = &(*link)->next) {
            if (static_cast<CADEntity*>((*link)->value) == referencer) {
                Core::LinkedList<CoEdge*>* node = *link;
                *link = node->next;
                delete node;
                break;
            }
        }
    }
    markModified();
}

void Edge::referencedEntityDetached(CADEntity* entity, bool) {
    if (entity == nullptr)
        return;
    if (entity == start_)
        start_ = nullptr;
    if (entity == end_)
        end_ = nullptr;
    if (entity == curve_)
        curve_ = nullptr;
    if (entity == polyline_)
        polyline_ = nullptr;
}

std::vector<Shape*> Edge::getUpperShapes() const {
    std::vector<Shape*> result;
    for (Domain* domain : getDomains())
        result.push_back(domain);
    return result;
}

std::vector<Shape*> Edge::getLowerShapes() const {
    return {start_, end_};
}

Geom::Point3 Edge::evaluate(double t, Geom::Point3* d1, Geom::Point3* d2) const {
    return curve_->evaluate(t, d1, d2);
}

double Edge::projectPoint(const Geom::Point3& point, Geom::Point3* closest) const {
    const Curve* onto = polyline_ != nullptr ? polyline_ : curve_;
    return onto->projectPointInBounds(bounds_, point, OrmelCAD::getPrecision(), closest);
}

double Edge::getLength(const Bounds1D& bounds) const {
    const Curve* onto = polyline_ != nullptr ? polyline_ : curve_;
    return onto->getLength(bounds);
}

void Edge::computePolyline() {
    if (polyline_ != nullptr)
        throw ExceptionCAD("Polyline already computed", "", "", 0);
    auto* polyline = new PolylineCurve(*curve_, bounds_, OrmelCAD::getPrecision());
    setPolylineLink(polyline);
    polyline->addReferencer(this);
}

void Edge::addCoEdge(CoEdge* coedge) {
    auto* node = new Core::LinkedList<CoEdge*>(coedge);
    node->next = coedges_;
    coedges_ = node;
}

void Edge::detachCoEdge(CoEdge* coedge) {
    for (Core::LinkedList<CoEdge*>** link = &coedges_; *link != nullptr; link = &(*link)->next) {
        if ((*link)->value == coedge) {
            Core::LinkedList<CoEdge*>* node = *link;
            *link = node->next;
            delete node;
            break;
        }
    }
    removeReferencerAndRelease(coedge, true);
}

std::vector<CoEdge*> Edge::getCoEdges() const {
    Core::ThreadLock lock(entityMutex());
    std::vector<CoEdge*> result;
    for (const Core::LinkedList<CoEdge*>* node = coedges_; node != nullptr; node = node->next)
        result.push_back(node->value);
    return result;
}

std::vector<CoEdge*> Edge::getCoEdgesInLoop(const Loop* loop) const {
    std::vector<CoEdge*> result;
    for (CoEdge* coedge : getCoEdges())
        if (coedge->getLoop() == loop)
            result.push_back(coedge);
    return result;
}

std::vector<std::int32_t> Edge::getCoEdgeIndicesInLoop(const Loop* loop) const {
    std::vector<std::int32_t> result;
    for (CoEdge* coedge : getCoEdgesInLoop(loop))
        result.push_back(coedge->getIndex());
    return result;
}

Loop* Edge::findLoopInDomain(const Domain* domain) const {
    for (CoEdge* coedge : getCoEdges())
        if (coedge->getLoop() != nullptr && coedge->getLoop()->getDomain() == domain)
            return coedge->getLoop();
    return nullptr;
}

CoEdge* Edge::findCoEdge(const Surface* surface, const Loop* loop, bool orientation) const {
    for (CoEdge* coedge : getCoEdges())
        if (coedge->getSurface() == surface && (coedge->getLoop() == loop || coedge->getLoop() == nullptr) &&
            coedge->getOrientation() == orientation)
            return coedge;
    return nullptr;
}

std::vector<Loop*> Edge::getLoops() const {
    std::vector<Loop*> result;
    for (CoEdge* coedge : getCoEdges())
        if (coedge->getLoop() != nullptr)
            result.push_back(coedge->getLoop());
    return result;
}

std::vector<Domain*> Edge::getDomains() const {
    std::vector<Domain*> result;
    for (Loop* loop : getLoops())
        if (loop->getDomain() != nullptr)
            result.push_back(loop->getDomain());
    return result;
}

double Edge::getVertexParameter(const Vertex* vertex) const {
    if (vertex == start_)
        return bounds_.min;
    if (vertex == end_)
        return bounds_.max;
    return projectPoint(vertex->getPosition(), nullptr);
}

double Edge::getParametricLength() const {
    return std::fabs(bounds_.max - bounds_.min);
}

std::vector<double> Edge::getEqualLengthParameters(const Bounds1D& bounds, int count) const {
    const Curve* onto = polyline_ != nullptr ? polyline_ : curve_;
    return onto->equalLengthParameters(bounds, count);
}

std::vector<double> Edge::getEqualLengthParameters(int count) const {
    return getEqualLengthParameters(bounds_, count);
}

double Edge::getMiddleParameter() const {
    return getEqualLengthParameters(3)[1];
}

std::vector<double> Edge::discretizeMaxSag(double maxSag, std::vector<Geom::Point3>* points) const {
    return curve_->discretizeMaxSag(bounds_, maxSag, points, false);
}

bool Edge::isClosed(bool checkGeometry, double tolerance) const {
    if (start_ != end_)
        return false;
    if (!checkGeometry)
        return true;
    if (!curve_->isClosed(tolerance))
        return false;
    const double resolved = OrmelCAD::resolveTolerance(tolerance);
    const double parametric = curve_->getParametricTolerance(resolved);
    if (curve_->isLimited()) {
        const Bounds1D range = static_cast<const LimitedCurve*>(curve_)->getBounds();
        if (std::fabs(bounds_.min - range.min) <= parametric && std::fabs(bounds_.max - range.max) <= parametric)
            return true;
    }
    double period = 0;
    if (!curve_->isPeriodic(&period))
        return false;
    return std::fabs(std::fabs(bounds_.max - bounds_.min) - period) <= parametric;
}

std::vector<std::vector<Edge::ChainLink>> Edge::buildChains(const std::set<Edge*, Core::EntityIdLess>& edges) {
    std::map<Vertex*, int, Core::EntityIdLess> counts;
    for (Edge* edge : edges) {
        ++counts[edge->start_];
        ++counts[edge->end_];
    }
    std::set<Edge*, Core::EntityIdLess> remaining = edges;
    std::vector<std::vector<ChainLink>> chains;
    while (!remaining.empty()) {
        Edge* first = *remaining.begin();
        remaining.erase(remaining.begin());
        std::vector<ChainLink> front;
        std::vector<ChainLink> back{{first, true}};
        // The edge of `vertex` that continues the chain, when exactly one does.
        auto next = [&](Vertex* vertex, Edge* from) -> Edge* {
            if (vertex == nullptr || counts[vertex] != 2)
                return nullptr;
            Edge* found = nullptr;
            int candidates = 0;
            for (Edge* edge : vertex->getEdges())
                if (edge != from && remaining.count(edge) != 0 && edge != found) {
                    found = edge;
                    ++candidates;
                }
            return candidates == 1 ? found : nullptr;
        };
        Vertex* vertex = first->start_;
        Edge* from = first;
        while (Edge* edge = next(vertex, from)) {
            const bool forward = edge->end_ == vertex;
            front.push_back({edge, forward});
            remaining.erase(edge);
            vertex = forward ? edge->start_ : edge->end_;
            from = edge;
        }
        vertex = first->end_;
        from = first;
        while (Edge* edge = next(vertex, from)) {
            const bool forward = edge->start_ == vertex;
            back.push_back({edge, forward});
            remaining.erase(edge);
            vertex = forward ? edge->end_ : edge->start_;
            from = edge;
        }
        std::vector<ChainLink> chain(front.rbegin(), front.rend());
        chain.insert(chain.end(), back.begin(), back.end());
        chains.push_back(std::move(chain));
    }
    return chains;
}

void Edge::setLineStyle(const EdgeLineStyle* style) {
    if (style == lineStyle_.get())
        return;
    if (style == nullptr)
        lineStyle_.reset();
    else if (lineStyle_ == nullptr)
        lineStyle_ = std::make_unique<EdgeLineStyle>(*style);
    else
        *lineStyle_ = *style;
    markModified();
}

std::vector<Vertex*> Edge::splitAtParameters(const std::vector<double>& parameters, bool releaseSource,
                                             EdgeSplitMap* splits, std::vector<CoEdge*>* newCoEdges) {
    if (parameters.empty())
        return {};
    double previous = bounds_.min;
    for (double t : parameters) {
        if (!(t > previous) || !(t < bounds_.max))
            throw ExceptionCAD("Invalid split parameters", "", "", 0);
        previous = t;
    }
    // Held while its coedges leave, so the loop below never runs on a
    // destroyed edge; released at the end as asked.
    addPreventDestroy();
    std::vector<Vertex*> vertices;
    std::vector<Edge*> pieces;
    try {
        for (double t : parameters)
            vertices.push_back(new Vertex(evaluate(t)));
        for (std::size_t i = 0; i <= parameters.size(); ++i) {
            const double from = i == 0 ? bounds_.min : parameters[i - 1];
            const double to = i == parameters.size() ? bounds_.max : parameters[i];
            Vertex* a = i == 0 ? start_ : vertices[i - 1];
            Vertex* b = i == parameters.size() ? end_ : vertices[i];
            pieces.push_back(new Edge(curve_, {from, to}, a, b, nullptr));
        }
        if (!releaseSource && splits != nullptr)
            (*splits)[this] = pieces;
        while (coedges_ != nullptr) {
            CoEdge* coedge = coedges_->value;
            std::vector<CoEdge*> replacements;
            coedge->split(parameters, pieces, replacements);
            if (newCoEdges != nullptr)
                newCoEdges->insert(newCoEdges->end(), replacements.begin(), replacements.end());
            if (coedge->getLoop() != nullptr)
                coedge->getLoop()->replaceCoEdge(coedge->getIndex(), replacements, releaseSource);
            else
                // A coedge in no loop leaves directly once its pieces exist.
                destroyEntity(coedge);
            if (coedges_ != nullptr && coedges_->value == coedge)
                throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
        }
        for (Edge* piece : pieces)
            piece->setLineStyle(lineStyle_.get());
    } catch (...) {
        releasePreventDestroy();
        throw;
    }
    releasePreventDestroy();
    if (releaseSource && getReferencers().empty() && getPreventDestroyCount() == 0)
        destroyEntity(this);
    return vertices;
}

Vertex* Edge::splitAt(double t, bool releaseSource, EdgeSplitMap* splits, std::vector<CoEdge*>* newCoEdges) {
    return splitAtParameters({t}, releaseSource, splits, newCoEdges).front();
}

void Edge::merge(Edge* other, bool releaseOther) {
    if (other == this || other == nullptr)
        return;
    const bool same = other->start_ == start_ && other->end_ == end_;
    const bool opposite = other->start_ == end_ && start_ == other->end_;
    if (!same && !opposite)
        throw ExceptionCAD("Vertices must be merged to merge two edges", "", "", 0);
    if (other->getModel() != nullptr) {
        other->getModel()->removeEdge(other);
    } else {
        Core::LinkedList<CoEdge*>* node = other->coedges_;
        while (node != nullptr) {
            CoEdge* coedge = node->value;
            node = node->next;
            if (Core::linkedListSize(coedges_) == 3)
                Core::printDebug("Houston, nous avons un probleme");
            // Once the last coedge leaves, `other` may be gone.
            const bool last = node == nullptr;
            coedge->setEdge(this, releaseOther);
            if (last)
                break;
        }
    }
    markModified();
}

} // namespace Ormel::CAD
