#include "Polygonal/NeutralAxis/NeutralAxisSections.h"

#include "Core/Exception.h"
#include "Geom/Distances.h"
#include "Geom/Ray.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <tuple>
#include <vector>

namespace Ormel::Polygonal::NeutralAxis {

namespace {

std::atomic<std::uint64_t> nextSectionLinkSerial{0};

struct SectionVertexOrder {
    bool operator()(const Vertex* a, const Vertex* b) const { return a->getId() < b->getId(); }
};

// The mean of the face normals of the edge's polygons.
Geom::Point3 sectionSurfaceNormalAcross(const Edge* edge) {
    Geom::Point3 sum{0, 0, 0};
    for (const Core::LinkedList<Element*>* node = edge->getIncidentElements(); node != nullptr; node = node->next)
        sum = sum + static_cast<const Polygon*>(node->value)->computeNormal();
    return sum.normalized();
}

// The smallest distance between the polygon's corners and the segment, and
// between the segment's ends and the polygon.
double sectionPolygonDistanceToSegment(Polygon* polygon, const Geom::Point3& a, const Geom::Point3& b) {
    double best = std::min(polygon->distanceTo(a), polygon->distanceTo(b));
    for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
        best = std::min(best, Geom::distanceToSegment(polygon->getVertex(i)->position, a, b));
    return best;
}

} // namespace

std::uint8_t availableMark() {
    return Element::ProcessMark2;
}

bool SectionIdOrder::operator()(const Polygon* a, const Polygon* b) const {
    return a->getId() < b->getId();
}

bool LinkOrder::operator()(const SectionLink* a, const SectionLink* b) const {
    return a->serial < b->serial;
}

// ---------------------------------------------------------------- sections

Section::Section(std::vector<std::pair<Edge*, double>> cutEdges, const Geom::Point3& planeOrigin,
                 const Geom::Point3& planeNormal, double diameter)
    : cutEdges_(std::move(cutEdges)), planeOrigin_(planeOrigin), planeNormal_(planeNormal), diameter_(diameter) {}

int Section::sideOf(const Geom::Point3& point) const {
    const double side = (point - planeOrigin_).dot(planeNormal_);
    return side > 0 ? 1 : (side < 0 ? 2 : 0);
}

Geom::Point3 Section::centerOfSide(int side) const {
    std::set<Vertex*, SectionVertexOrder> ends;
    for (const auto& [edge, t] : cutEdges_)
        for (Vertex* vertex : {edge->getFirstVertex(), edge->getSecondVertex()})
            if (sideOf(vertex->position) == side)
                ends.insert(vertex);
    Geom::Point3 mean{0, 0, 0};
    int count = 0;
    for (const Vertex* vertex : ends) {
        ++count;
        mean = (mean * (count - 1) + vertex->position) / count;
    }
    return mean;
}

double Section::alignmentScore() const {
    if (cutEdges_.empty())
        return 0;
    const Geom::Point3 normal = planeNormal_.normalized();
    double mean = 0;
    int count = 0;
    for (const auto& [edge, t] : cutEdges_) {
        ++count;
        mean = (mean * (count - 1) + (1 - std::abs(normal.dot(sectionSurfaceNormalAcross(edge))))) / count;
    }
    return mean;
}

void Section::collectPolygons() {
    const double reach = diameter_ * 1.1 * 0.5;
    const Geom::Point3 from = centerOfSide(2);
    const Geom::Point3 to = centerOfSide(1);
    std::vector<Polygon*> stack;
    for (const auto& [edge, t] : cutEdges_)
        for (const Core::LinkedList<Element*>* node = edge->getIncidentElements(); node != nullptr; node = node->next) {
            auto* polygon = static_cast<Polygon*>(node->value);
            if (polygons_.insert(polygon).second)
                stack.push_back(polygon);
        }
    while (!stack.empty()) {
        Polygon* polygon = stack.back();
        stack.pop_back();
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
            for (const Core::LinkedList<Element*>* node = polygon->getEdge(i)->getIncidentElements(); node != nullptr;
                 node = node->next) {
                auto* neighbour = static_cast<Polygon*>(node->value);
                if (neighbour == polygon || !neighbour->hasProcessFlag(availableMark()) ||
                    sectionPolygonDistanceToSegment(neighbour, from, to) > reach)
                    continue;
                neighbour->clearProcessFlag(availableMark());
                if (polygons_.insert(neighbour).second)
                    stack.push_back(neighbour);
            }
    }
}

Vertex* Section::getEndVertex(int side, Tessellation* tessellation) {
    for (SectionLink* link : links_) {
        if (link->getSide(this) != side)
            continue;
        if (link->junction == nullptr)
            break;
        if (link->junction->vertex == nullptr)
            link->junction->vertex = Tessellation::createVertex(tessellation, link->junction->computeCenter());
        return link->junction->vertex;
    }
    Vertex*& own = side == 2 ? endOfSide2_ : endOfSide1_;
    if (own == nullptr)
        own = Tessellation::createVertex(tessellation, centerOfSide(side));
    return own;
}

FreeEdge* Section::getAxisEdge(Tessellation* tessellation, bool addToTessellation) {
    if (axisEdge_ != nullptr)
        return axisEdge_;
    tessellation_ = tessellation;
    Vertex* sideOne = getEndVertex(1, tessellation);
    Vertex* sideTwo = getEndVertex(2, tessellation);
    axisEdge_ = addToTessellation ? Tessellation::createFreeEdge(tessellation, sideTwo, sideOne)
                                  : new FreeEdge(sideTwo, sideOne);
    extendEnd(2);
    extendEnd(1);
    return axisEdge_;
}

void Section::extendEnd(int side) {
    Vertex* own = side == 2 ? endOfSide2_ : endOfSide1_;
    if (own == nullptr)
        return;
    const Vertex* other = getEndVertex(side == 2 ? 1 : 2, tessellation_);
    const Geom::Ray axis{other->position, own->position - other->position};
    if (axis.direction.squaredLength() <= 0)
        return;
    std::set<Vertex*, SectionVertexOrder> onSide;
    for (Polygon* polygon : polygons_)
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
            if (sideOf(polygon->getVertex(i)->position) == side)
                onSide.insert(polygon->getVertex(i));
    // No vertex on that side: the end stays (a start at -1 would throw it
    // behind the other end and turn the axis round).
    if (onSide.empty())
        return;
    double farthest = 0;
    for (const Vertex* vertex : onSide)
        farthest = std::max(farthest, axis.projectPositive(vertex->position));
    own->position = axis.pointAt(farthest);
    own->invalidateConnectivity(false, false);
}

SectionLink* Section::findLink(const Section* other) const {
    for (SectionLink* link : links_)
        if ((link->sectionA == this ? link->sectionB : link->sectionA) == other)
            return link;
    return nullptr;
}

std::vector<SectionLink*> Section::getLinks(int side) const {
    std::vector<SectionLink*> found;
    for (SectionLink* link : links_)
        if (link->getSide(this) == side)
            found.push_back(link);
    return found;
}

// ---------------------------------------------------------------- links

SectionLink::SectionLink(Section* a, int sideAtA, Section* b, int sideAtB)
    : sectionA(a), sectionB(b), sideAtA(sideAtA), sideAtB(sideAtB), serial(nextSectionLinkSerial++) {
    a->editLinks().insert(this);
    b->editLinks().insert(this);
}

SectionLink::~SectionLink() {
    if (junction != nullptr)
        junction->forget(this);
    sectionA->editLinks().erase(this);
    sectionB->editLinks().erase(this);
}

int SectionLink::getSide(const Section* section) const {
    if (section == sectionA)
        return sideAtA;
    if (section == sectionB)
        return sideAtB;
    throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
}

// ---------------------------------------------------------------- junctions

Junction::~Junction() {
    for (SectionLink* link : links_)
        link->junction = nullptr;
}

void Junction::add(SectionLink* link) {
    if (link->junction != nullptr)
        link->junction->forget(link);
    links_.insert(link);
    link->junction = this;
}

void Junction::absorb(Junction* other) {
    if (other == this)
        return;
    const std::set<SectionLink*, LinkOrder> moving = other->links_;
    for (SectionLink* link : moving)
        add(link);
    delete other;
}

Geom::Point3 Junction::computeCenter() const {
    std::vector<std::pair<const Section*, int>> ends;
    Geom::Point3 mean{0, 0, 0};
    for (const SectionLink* link : links_)
        for (const std::pair<const Section*, int>& end : {std::pair<const Section*, int>{link->sectionA, link->sideAtA},
                                                          std::pair<const Section*, int>{link->sectionB, link->sideAtB}}) {
            if (std::find(ends.begin(), ends.end(), end) != ends.end())
                continue;
            ends.push_back(end);
            const double count = double(ends.size());
            mean = (mean * (count - 1) + end.first->centerOfSide(end.second)) / count;
        }
    return mean;
}

// ---------------------------------------------------------------- locations

Geom::Point3 PolygonOrEdgePoint::getPosition() const {
    if (polygon != nullptr)
        return polygon->pointAt(u, v);
    if (edge != nullptr)
        return edge->getPoint(t, false);
    throw ExceptionPolygonal("cannot get the position of an invalid VertexOrEdgePoint", "", "", 0);
}

bool PolygonOrEdgePoint::operator<(const PolygonOrEdgePoint& other) const {
    const auto rank = [](const PolygonOrEdgePoint& p) { return p.polygon != nullptr ? 0 : (p.edge == nullptr ? 1 : 2); };
    const int mine = rank(*this);
    const int theirs = rank(other);
    if (mine != theirs)
        return mine < theirs;
    if (mine == 0)
        return std::make_tuple(polygon->getId(), u, v) < std::make_tuple(other.polygon->getId(), other.u, other.v);
    if (mine == 2)
        return std::make_tuple(edge->getId(), t) < std::make_tuple(other.edge->getId(), other.t);
    return false;
}

} // namespace Ormel::Polygonal::NeutralAxis
