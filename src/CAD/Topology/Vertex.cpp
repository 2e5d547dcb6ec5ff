#include "CAD/Topology/Vertex.h"

#include "CAD/Module/TypeCodes.h"
#include "CAD/Topology/Model.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "CAD/Topology/Edge.h"
#include "CAD/Topology/ReadSupport.h"
#include "Core/Entities/PropertyNotifications.h"
#include "Geom/Matrix4.h"

#include <set>

namespace Ormel::CAD {

Vertex::Vertex(Unregistered unregistered) : Shape(unregistered) {}

Vertex::Vertex(const Geom::Point3& position) : position_(position) {}

Vertex::~Vertex() {
    Core::clearLinkedList(edges_);
}

ORMEL_CAD_IDENTITY(Vertex, Shape, TypeCode::Vertex, "Vertex")

void Vertex::write(Core::Serializer& serializer) const {
    Shape::write(serializer);
    position_.serialize(serializer);
    serializer.writeUInt64(Core::linkedListSize(edges_));
    for (const Core::LinkedList<Edge*>* node = edges_; node != nullptr; node = node->next)
        serializer.writeEntityRef(node->value);
}

void Vertex::read(Core::Serializer& serializer) {
    Shape::read(serializer);
    position_.deserialize(serializer);
    serializer.readEntityRefList(edges_);
    requestLoadCheck();
}

Core::Entity* Vertex::clone(Core::CloneMap&) const {
    return new Vertex(position_);
}

void Vertex::applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet&) {
    Core::notifyPropertyWillChange(*this, "Position");
    position_ = matrix.transformPoint(position_);
    Core::notifyPropertyChanged(*this, "Position");
    markModified();
}

Geom::AABB Vertex::computeAABB() const {
    Geom::AABB box;
    box.addPoint(position_);
    return box;
}

std::vector<CADEntity*> Vertex::getReferencers() const {
    Core::ThreadLock lock(entityMutex());
    std::vector<CADEntity*> result = Shape::getReferencers();
    for (const Core::LinkedList<Edge*>* node = edges_; node != nullptr; node = node->next)
        result.push_back(node->value);
    return result;
}

void Vertex::removeReferencer(CADEntity* referencer) {
    Core::ThreadLock lock(entityMutex());
    if (referencer != nullptr && referencer->isKindOf(TypeCode::Edge)) {
        for (Core::LinkedList<Edge*>** link = &edges_; *link != nullptr; link = &(*link)->next) {
            if (static_cast<CADEntity*>((*link)->value) == referencer) {
                Core::LinkedList<Edge*>* node = *link;
                *link = node->next;
                delete node;
                break;
            }
        }
    }
    markModified();
}

std::string Vertex::checkLoaded() const {
    if (holdsNull(edges_))
        return describe() + ": one of its edges is missing";
    return Shape::checkLoaded();
}

std::vector<Shape*> Vertex::getUpperShapes() const {
    Core::ThreadLock lock(entityMutex());
    std::vector<Shape*> result;
    for (const Core::LinkedList<Edge*>* node = edges_; node != nullptr; node = node->next)
        result.push_back(node->value);
    return result;
}

void Vertex::addEdge(Edge* edge) {
    Core::ThreadLock lock(entityMutex());
    auto* node = new Core::LinkedList<Edge*>(edge);
    node->next = edges_;
    edges_ = node;
    markModified();
}

std::vector<Edge*> Vertex::getEdges() const {
    Core::ThreadLock lock(entityMutex());
    std::vector<Edge*> result;
    for (const Core::LinkedList<Edge*>* node = edges_; node != nullptr; node = node->next)
        result.push_back(node->value);
    return result;
}

int Vertex::getTopologicalKind() const {
    int free = 0, boundary = 0, manifold = 0, nonManifold = 0;
    const std::vector<Edge*> edges = getEdges();
    for (const Edge* edge : edges) {
        const std::size_t domains = edge->getDomains().size();
        if (domains == 0)
            ++free;
        else if (domains == 1)
            ++boundary;
        else if (domains == 2)
            ++manifold;
        else
            ++nonManifold;
    }
    const int total = static_cast<int>(edges.size());
    if (free == total)
        return free == 2 ? Regular : free == 1 ? Boundary : NonManifold;
    if (free > 0 || nonManifold > 0 || boundary > 2)
        return NonManifold;
    if (boundary == 2)
        return Boundary;
    return boundary == 0 ? Regular : SingularBoundary;
}

bool Vertex::merge(Vertex* source, bool release, bool destroyDegenerated, std::list<Edge*>* destroyedEdges) {
    if (source == this)
        return false;
    if (Model* model = source->getModel()) {
        model->removeVertex(source);
        return false;
    }
    std::set<Edge*> degenerated;
    for (Edge* edge : source->getEdges()) {
        Vertex* other = nullptr;
        if (edge->getStartVertex() == source) {
            edge->setStart(this);
            other = edge->getEndVertex();
        } else if (edge->getEndVertex() == source) {
            edge->setEnd(this);
            other = edge->getStartVertex();
        } else {
            throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
        }
        if (other == this && destroyDegenerated && !edge->isClosed(true, -1))
            degenerated.insert(edge);
        addEdge(edge);
        // The edge has already moved its end: it is not told that the
        // source lets it go (an edge closed on the source still holds it by
        // its other end until the next entry).
        source->removeReferencer(edge);
        if (release && source->getReferencers().empty() && source->getPreventDestroyCount() == 0) {
            destroyEntity(source);
            break;
        }
    }
    if (degenerated.empty())
        return false;
    bool destroyed = false;
    {
        PreventDestroy hold(this);
        const std::size_t edgeCount = getEdges().size();
        for (Edge* edge : degenerated) {
            if (destroyedEdges != nullptr)
                destroyedEdges->push_back(edge);
            destroyEntity(edge);
        }
        if (getEdges().empty()) {
            destroyed = true;
            if (edgeCount != 2 * degenerated.size())
                Core::printWarning("vertex %d destroyed during merge but edgeSize = %d and toDestroySize = %d\n",
                                   static_cast<int>(getId()), static_cast<int>(edgeCount),
                                   static_cast<int>(degenerated.size()));
        }
    }
    if (destroyed)
        destroyEntity(this);
    return destroyed;
}

} // namespace Ormel::CAD
