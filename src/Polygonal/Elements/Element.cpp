#include "Polygonal/Elements/Element.h"

#include "Polygonal/Module/DestroyedDispatch.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Entities/ReferenceList.h"
#include "Core/Persistence/Serializer.h"
#include "Geom/AABB.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

Element::~Element() {
    dropIncidentList();
    clearAttributes(false);
}

void Element::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<Element, Core::Entity>::notifyDestroyed(this);
    if (request.detach) {
        detach(false, nullptr, true);
    } else {
        dropIncidentList();
        clearAttributes(false);
    }
    GeomEntity::destroyIfRequested(request);
}

void Element::write(Core::Serializer& serializer) const {
    GeomEntity::write(serializer);
    serializer.writeEntityRef(mesh_);
    serializer.writeUInt8(flags_);
    serializer.writeUInt8(processFlags_);
}

void Element::read(Core::Serializer& serializer) {
    GeomEntity::read(serializer);
    // Records are hung back by their attributes once the load is done.
    clearAttributes(false);
    mesh_ = nullptr;
    serializer.readEntityRef(mesh_);
    serializer.readUInt8(flags_);
    serializer.readUInt8(processFlags_);
}

void Element::writeIncidentList(Core::Serializer& serializer) const {
    serializer.writeUInt64(static_cast<std::uint64_t>(incidentElementCount()));
    for (const Core::LinkedList<Element*>* node = incident_; node != nullptr; node = node->next)
        serializer.writeEntityRef(node->value);
}

void Element::readIncidentList(Core::Serializer& serializer) {
    serializer.readElementReferenceList(incident_);
}

ORMEL_DESTROYED_LISTENERS(Element)

Geom::AABB Element::computeAABB() const {
    Geom::AABB box;
    for (std::int32_t i = 0; i < vertexCount(); ++i)
        if (const Vertex* vertex = getVertex(i))
            box.addPoint(vertex->position);
    return box;
}

void Element::invalidateConnectivity(bool propagate, bool reset) {
    if (propagate)
        for (Core::LinkedList<Element*>* node = incident_; node != nullptr; node = node->next)
            node->value->invalidateConnectivity(true, reset);
    if (Tessellation* mesh = getMesh())
        mesh->notifyGeometryChanged();
}

std::int32_t Element::supportCode() {
    if (cachedConnectivity() == NoIncidence)
        computeConnectivity();
    return hasFlag(LineSupportMark) ? 1 : 2;
}

std::vector<Element*> Element::getIncidentElementVector() const {
    std::vector<Element*> elements;
    for (Core::LinkedList<Element*>* node = incident_; node != nullptr; node = node->next)
        elements.push_back(node->value);
    return elements;
}

std::int32_t Element::incidentElementCount() const {
    return static_cast<std::int32_t>(Core::linkedListSize(incident_));
}

void Element::addIncidentElement(Element* element, bool propagate) {
    auto* node = new Core::LinkedList<Element*>(element);
    node->next = incident_;
    incident_ = node;
    invalidateConnectivity(propagate, true);
}

void Element::removeIncidentElement(Element* element) {
    for (Core::LinkedList<Element*>** link = &incident_; *link != nullptr; link = &(*link)->next) {
        if ((*link)->value != element)
            continue;
        Core::LinkedList<Element*>* node = *link;
        *link = node->next;
        delete node;
        invalidateConnectivity(true, true);
        return;
    }
}

void Element::dropIncidentList() {
    Core::clearLinkedList(incident_);
}

std::int32_t Element::getConnectivity() {
    if (dimension() == 2)
        return Manifold;
    if (incident_ == nullptr)
        return NoIncidence;
    if (cachedConnectivity() == NoIncidence)
        computeConnectivity();
    return cachedConnectivity();
}

void Element::checkNotDeleted() const {
    if (isDeleted())
        throw ExceptionPolygonal("using a deleted element", "", "", 0);
}

void Element::setMesh(Tessellation* mesh, bool registerInMesh) {
    if (mesh == mesh_)
        return;
    for (std::int32_t i = 0; i < subElementCount(); ++i) {
        Element* sub = getSubElement(i);
        if (sub != nullptr && !sub->isListed())
            sub->setMesh(mesh, true);
    }
    if (registerInMesh && mesh_ != nullptr)
        mesh_->unregisterElement(this);
    mesh_ = mesh;
    if (registerInMesh && mesh_ != nullptr)
        mesh_->registerElement(this);
}

void Element::unlink(bool cascade, std::vector<Element*>* removed, bool destroyNow) {
    std::vector<Element*> users;
    while (incident_ != nullptr) {
        Element* user = incident_->value;
        user->removeSubElement(this);
        removeIncidentElement(user);
        users.push_back(user);
        user->prepareUnlink();
        user->setFlag(DeletedMark);
    }
    for (std::int32_t i = 0; i < subElementCount(); ++i) {
        Element* sub = getSubElement(i);
        if (sub == nullptr)
            continue;
        removeSubElement(sub);
        sub->removeIncidentElement(this);
        if (cascade && sub->incident_ == nullptr && !sub->isDeleted())
            sub->remove(removed, destroyNow);
    }
    for (Element* user : users)
        user->remove(removed, destroyNow);
}

void Element::detach(bool destroySubElements, std::vector<Element*>* removed, bool destroyNow) {
    // A polygon that leaves while its mesh stays drops its corner values
    // first (polygons run no unlink hook of their own otherwise).
    if (!destroySubElements && dimension() == 2)
        prepareUnlink();
    if (destroySubElements) {
        for (std::int32_t i = 0; i < subElementCount(); ++i) {
            Element* sub = getSubElement(i);
            if (sub == nullptr || sub->isDeleted())
                continue;
            if (sub->mesh_ != nullptr && sub->mesh_ != mesh_)
                sub->setMesh(nullptr, true);
            sub->destroyWithSubElements();
        }
        while (incident_ != nullptr) {
            Core::LinkedList<Element*>* node = incident_;
            incident_ = node->next;
            node->value->removeSubElement(this);
            delete node;
        }
    } else {
        unlink(true, removed, destroyNow);
    }
    if (mesh_ != nullptr)
        setMesh(nullptr, true);
    clearAttributes(!destroySubElements);
    setFlags(0, 0);
}

void Element::remove(std::vector<Element*>* removed, bool destroyNow) {
    detach(false, removed, destroyNow);
    if (removed != nullptr)
        removed->push_back(this);
    if (destroyNow)
        destroyIfRequested(Core::Entity::deletion);
    else
        setFlag(DeletedMark);
}

void Element::destroyWithSubElements() {
    detach(true, nullptr, true);
    destroyIfRequested(Core::Entity::deletion);
}

} // namespace Ormel::Polygonal
