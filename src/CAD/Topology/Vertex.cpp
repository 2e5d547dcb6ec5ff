#include "CAD/Topology/Vertex.h"

#include "CAD/Module/TypeCodes.h"
#include "CAD/Topology/Edge.h"
#include "CAD/Topology/ReadSupport.h"
#include "Core/Entities/PropertyNotifications.h"
#include "Geom/Matrix4.h"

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

} // namespace Ormel::CAD
