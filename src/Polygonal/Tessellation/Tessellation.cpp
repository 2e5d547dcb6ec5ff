#include "Polygonal/Tessellation/Tessellation.h"

#include "Polygonal/Module/DestroyedDispatch.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Geom/AABB.h"
#include "Polygonal/Attributes/Framework/TessellationAttribute.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"

namespace Ormel::Polygonal {

Tessellation::~Tessellation() = default;

void Tessellation::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<Tessellation, Core::Entity>::notifyDestroyed(this);
    if (triangleCount_ + quadrangleCount_ + freeEdgeCount_ + freeVertexCount_ == 0 && vertexCount_ > 0)
        Core::printDebug("should not happen %d on tessellation %d\n", vertexCount_, static_cast<int>(getId()));
    if (request.detach) {
        try {
            clear(true);
        } catch (const Exception&) {
        }
    }
    Mesh::destroyIfRequested(request);
}

ORMEL_DESTROYED_LISTENERS(Tessellation)

void Tessellation::unlockChanges() {
    if (changeLocked_ <= 0) {
        Core::printDebug("should not happen: changeLocked < 0\n");
        changeLocked_ = 0;
        return;
    }
    if (--changeLocked_ != 0)
        return;
    const bool geometry = geometryChanged_;
    const bool attributes = attributesChanged_;
    geometryChanged_ = false;
    attributesChanged_ = false;
    if (geometry) {
        invalidate();
        notifyChanged();
    } else if (attributes) {
        notifyChanged();
    }
}

void Tessellation::notifyGeometryChanged() {
    if (changeLocked_ > 0) {
        geometryChanged_ = true;
        return;
    }
    invalidate();
    notifyChanged();
}

void Tessellation::notifyAttributesChanged() {
    if (changeLocked_ > 0) {
        attributesChanged_ = true;
        return;
    }
    notifyChanged();
}

void Tessellation::registerElement(Element* element) {
    switch (element->dimension()) {
    case 0:
        if (auto* free = dynamic_cast<FreeVertex*>(element)) {
            freeVertices_.pushBack(free);
            ++freeVertexCount_;
            break;
        }
        ++vertexCount_;
        return;
    case 1:
        if (auto* free = dynamic_cast<FreeEdge*>(element)) {
            freeEdges_.pushBack(free);
            ++freeEdgeCount_;
            break;
        }
        ++edgeCount_;
        return;
    case 2: {
        auto* polygon = static_cast<Polygon*>(element);
        if (polygon->isTriangle())
            ++triangleCount_;
        else
            ++quadrangleCount_;
        polygons_.pushFront(polygon);
        break;
    }
    default:
        throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
    }
    notifyGeometryChanged();
}

void Tessellation::unregisterElement(Element* element) {
    switch (element->dimension()) {
    case 0:
        if (auto* free = dynamic_cast<FreeVertex*>(element)) {
            freeVertices_.unlink(free);
            --freeVertexCount_;
            break;
        }
        if (vertexCount_ > 0)
            --vertexCount_;
        return;
    case 1:
        if (auto* free = dynamic_cast<FreeEdge*>(element)) {
            freeEdges_.unlink(free);
            --freeEdgeCount_;
            break;
        }
        if (edgeCount_ > 0)
            --edgeCount_;
        return;
    case 2: {
        auto* polygon = static_cast<Polygon*>(element);
        if (polygon->isTriangle())
            --triangleCount_;
        else
            --quadrangleCount_;
        polygons_.unlink(polygon);
        break;
    }
    default:
        throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
    }
    notifyGeometryChanged();
}

bool Tessellation::contains(const Element* element) const {
    if (element == nullptr)
        throw ExceptionPolygonal("invalid argument", "", "", 0);
    return element->getOwnMesh() == this;
}

void Tessellation::clear(bool destroyElements) {
    MeshChangeGuard guard(*this);
    if (destroyElements) {
        for (Polygon* polygon = polygons_.first(); polygon != nullptr;) {
            Polygon* next = polygon->getNext();
            polygon->destroyWithSubElements();
            polygon = next;
        }
        for (FreeEdge* edge = freeEdges_.first(); edge != nullptr;) {
            FreeEdge* next = edge->getNext();
            edge->destroyWithSubElements();
            edge = next;
        }
        for (FreeVertex* vertex = freeVertices_.first(); vertex != nullptr;) {
            FreeVertex* next = vertex->getNext();
            vertex->destroyWithSubElements();
            vertex = next;
        }
    } else {
        auto dropAll = [this](auto& list) {
            for (auto* element = list.first(); element != nullptr;) {
                auto* next = element->getNext();
                if (contains(element))
                    element->setMesh(nullptr, true);
                element->destroyIfRequested(Core::Entity::deletion);
                element = next;
            }
        };
        dropAll(polygons_);
        dropAll(freeEdges_);
        dropAll(freeVertices_);
    }
    polygons_.reset();
    freeEdges_.reset();
    freeVertices_.reset();
    destroyAttributes();
}

void Tessellation::invertOrientation() {
    MeshChangeGuard guard(*this);
    for (Polygon* polygon = polygons_.first(); polygon != nullptr; polygon = polygon->getNext())
        polygon->invertOrientation(true);
}

namespace {
template <class List> void destroyListed(List& list) {
    for (auto* element = list.first(); element != nullptr;) {
        auto* next = element->getNext();
        element->destroyIfRequested(Core::Entity::deletion);
        element = next;
    }
    list.reset();
}
} // namespace

void Tessellation::removeFreeVertices() {
    destroyListed(freeVertices_);
}

void Tessellation::removeFreeEdges() {
    destroyListed(freeEdges_);
}

void Tessellation::removePolygons() {
    destroyListed(polygons_);
}

Geom::AABB Tessellation::computeAABB() const {
    Geom::AABB box;
    for (const Polygon* polygon = polygons_.first(); polygon != nullptr; polygon = polygon->getNext())
        box.add(polygon->computeAABB());
    for (const FreeEdge* edge = freeEdges_.first(); edge != nullptr; edge = edge->getNext())
        box.add(edge->computeAABB());
    for (const FreeVertex* vertex = freeVertices_.first(); vertex != nullptr; vertex = vertex->getNext())
        box.addPoint(vertex->position);
    return box;
}

Vertex* Tessellation::createVertex(Tessellation* mesh, const Geom::Point3& position) {
    auto* vertex = new Vertex(position);
    addElement(mesh, vertex);
    return vertex;
}

FreeVertex* Tessellation::createFreeVertex(Tessellation* mesh, const Geom::Point3& position) {
    auto* vertex = new FreeVertex(position);
    addElement(mesh, vertex);
    return vertex;
}

Edge* Tessellation::createEdge(Tessellation* mesh, Vertex* first, Vertex* second) {
    auto* edge = new Edge(first, second);
    addElement(mesh, edge);
    return edge;
}

FreeEdge* Tessellation::createFreeEdge(Tessellation* mesh, Vertex* first, Vertex* second) {
    auto* edge = new FreeEdge(first, second);
    addElement(mesh, edge);
    return edge;
}

Triangle* Tessellation::createTriangle(Tessellation* mesh, Vertex* a, Vertex* b, Vertex* c) {
    auto* triangle = new Triangle(mesh, a, b, c);
    addElement(mesh, triangle);
    return triangle;
}

Quadrangle* Tessellation::createQuadrangle(Tessellation* mesh, Vertex* a, Vertex* b, Vertex* c, Vertex* d) {
    auto* quadrangle = new Quadrangle(mesh, a, b, c, d);
    addElement(mesh, quadrangle);
    return quadrangle;
}

void Tessellation::addElement(Tessellation* mesh, Element* element) {
    if (mesh != nullptr)
        element->setMesh(mesh, true);
}

} // namespace Ormel::Polygonal
