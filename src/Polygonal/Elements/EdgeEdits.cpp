// Edits of one edge: splitting it at a parameter and swapping the diagonal
// of its two triangles.

#include "Core/Exception.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

namespace {

void checkParameter(double t) {
    // Written so that a NaN fails too.
    if (!(t >= 0 && t <= 1))
        throw ExceptionPolygonal("invalid argument", "", "", 0);
}

[[noreturn]] void unableToSwap() {
    throw ExceptionPolygonal("unable to swap edge", "", "", 0);
}

bool bitOf(const Polygon* polygon, const Edge* edge) {
    return polygon->runsFromFirstVertex(polygon->indexOfEdge(edge));
}

} // namespace

Geom::Point3 Edge::getPoint(double t, bool curved) const {
    if (curved)
        throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
    return first_->position * (1 - t) + second_->position * t;
}

Vertex* Edge::split(double t, std::vector<Element*>* removed, bool curved) {
    checkParameter(t);
    Vertex* middle = Tessellation::createVertex(mesh_, getPoint(t, curved));
    middle->interpolateAttributesAlongEdge(this, t);
    const std::vector<Element*> polygons = getIncidentElementVector();
    for (Element* element : polygons) {
        auto* polygon = static_cast<Polygon*>(element);
        Tessellation* mesh = polygon->getMesh();
        const bool forward = bitOf(polygon, this);
        Vertex* s = forward ? first_ : second_;
        Vertex* leave = forward ? second_ : first_;
        const std::int32_t n = polygon->edgeCount();
        std::int32_t k = 0;
        while (k < n && polygon->getVertex(k) != leave)
            ++k;
        if (k == n)
            throw ExceptionPolygonal("invalid gap", "", "", 0);
        Vertex* x = polygon->getVertex((k + 1) % n);
        auto piece = [&](Vertex* a, Vertex* b, Vertex* c) {
            Tessellation::createTriangle(mesh, a, b, c)->copyAttributesForSplit(polygon, this, t, middle, {});
        };
        if (n == 3) {
            piece(x, s, middle);
            piece(x, middle, leave);
        } else if (n == 4) {
            Vertex* y = polygon->getVertex((k + 2) % n);
            piece(x, y, middle);
            piece(x, middle, leave);
            piece(y, s, middle);
        } else {
            throw ExceptionPolygonal("polygon with more than 4 side are not implemented for edge split", "", "", 0);
        }
        // The last polygon takes this edge with it.
        polygon->remove(removed, true);
    }
    return middle;
}

Vertex* FreeEdge::split(double t, std::vector<Element*>*, bool) {
    checkParameter(t);
    Tessellation* mesh = getOwnMesh();
    Vertex* first = getFirstVertex();
    Vertex* second = getSecondVertex();
    Vertex* middle = Tessellation::createVertex(mesh, getPoint(t, false));
    Tessellation::createFreeEdge(mesh, first, middle)->copyAttributesFrom(this, {}, true);
    Tessellation::createFreeEdge(mesh, middle, second)->copyAttributesFrom(this, {}, true);
    destroyIfRequested(Core::Entity::deletion);
    return middle;
}

bool Edge::isSwappable() {
    if (getConnectivity() != Manifold)
        return false;
    Polygon* p1 = getFirstPolygon();
    Polygon* p2 = getSecondPolygon();
    if (!p1->isTriangle() || !p2->isTriangle() || p1->getMesh() != p2->getMesh())
        return false;
    for (const Core::LinkedList<Element*>* node = first_->getIncidentElements(); node != nullptr; node = node->next)
        if (node->value != this && static_cast<Edge*>(node->value)->getOtherVertex(first_) == second_)
            return false;
    Vertex* o1 = p1->getOppositeVertex(p1->indexOfEdge(this));
    Vertex* o2 = p2->getOppositeVertex(p2->indexOfEdge(this));
    return o1 != o2 && o1->getEdgeTo(o2) == nullptr;
}

void Edge::swap(bool keepStart) {
    if (!isSwappable())
        unableToSwap();
    Polygon* p1 = getFirstPolygon();
    Polygon* p2 = getSecondPolygon();
    const std::int32_t i1 = p1->indexOfEdge(this);
    const std::int32_t i2 = p2->indexOfEdge(this);
    Vertex* o1 = p1->getOppositeVertex(i1);
    Vertex* o2 = p2->getOppositeVertex(i2);
    const bool b1 = p1->runsFromFirstVertex(i1);
    const bool b2 = p2->runsFromFirstVertex(i2);
    const bool consistent = b1 != b2;
    Vertex* s = b1 ? first_ : second_;
    Vertex* t = b1 ? second_ : first_;

    s->removeIncidentElement(this);
    t->removeIncidentElement(this);
    Edge* o1s = o1->getEdgeTo(s);
    Edge* o1t = o1->getEdgeTo(t);
    Edge* o2s = o2->getEdgeTo(s);
    Edge* o2t = o2->getEdgeTo(t);
    // An edge's bit where it stays, or where it leaves from (inverted when
    // the two triangles are not consistently oriented).
    auto kept = [](Polygon* polygon, Edge* edge) { return bitOf(polygon, edge); };
    auto moved = [consistent](Polygon* from, Edge* edge) { return bitOf(from, edge) != !consistent; };

    const std::int32_t after1 = (i1 + 1) % 3;
    const std::int32_t before1 = (i1 + 2) % 3;
    const std::int32_t after2 = (i2 + 1) % 3;
    const std::int32_t before2 = (i2 + 2) % 3;
    Edge* intoP1 = keepStart ? o2s : o2t;
    Edge* intoP2 = keepStart ? o1t : o1s;
    const bool intoP1Bit = moved(p2, intoP1);
    const bool intoP2Bit = moved(p1, intoP2);
    if (keepStart) {
        const bool o1sBit = kept(p1, o1s);
        const bool o2tBit = kept(p2, o2t);
        p1->setEdgeSlot(after1, o1s, o1sBit);
        p1->setEdgeSlot(before1, o2s, intoP1Bit);
        if (consistent) {
            p2->setEdgeSlot(after2, o2t, o2tBit);
            p2->setEdgeSlot(before2, o1t, intoP2Bit);
        } else {
            p2->setEdgeSlot(after2, o1t, intoP2Bit);
            p2->setEdgeSlot(before2, o2t, o2tBit);
        }
    } else {
        const bool o1tBit = kept(p1, o1t);
        const bool o2sBit = kept(p2, o2s);
        p1->setEdgeSlot(after1, o2t, intoP1Bit);
        p1->setEdgeSlot(before1, o1t, o1tBit);
        if (consistent) {
            p2->setEdgeSlot(after2, o1s, intoP2Bit);
            p2->setEdgeSlot(before2, o2s, o2sBit);
        } else {
            p2->setEdgeSlot(after2, o2s, o2sBit);
            p2->setEdgeSlot(before2, o1s, intoP2Bit);
        }
    }
    intoP1->removeIncidentElement(p2);
    intoP1->addIncidentElement(p1, true);
    intoP2->removeIncidentElement(p1);
    intoP2->addIncidentElement(p2, true);

    if (keepStart == b1) {
        first_ = o2;
        second_ = o1;
    } else {
        first_ = o1;
        second_ = o2;
    }
    o1->addIncidentElement(this, true);
    o2->addIncidentElement(this, true);
    invalidateConnectivity(true, true);
}

} // namespace Ormel::Polygonal
