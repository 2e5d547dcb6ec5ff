#include "Polygonal/Decimation/Decimator.h"

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Geom/Curvature.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/GeometricSkin/GeometricSkinAttribute.h"
#include "Polygonal/Attributes/GeometricSkin/PolyVertexFieldSkinAttribute.h"
#include "Polygonal/Attributes/GeometricSkin/SkinGeometry.h"
#include "Polygonal/Decimation/DecimationValidators.h"
#include "Polygonal/Editing/EdgeFilters.h"
#include "Polygonal/Editing/FeatureEdgeMarks.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Mesh/Mesh.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Polygonal/Topology/TopologyCategoryMask.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ormel::Polygonal {

namespace {

const TopologyCategoryMask everyDecimatedElement{TopologyDimensionMask::ALL, TopologyConnectivityMask::ALL};

} // namespace

bool Decimator::QueueEntry::operator<(const QueueEntry& other) const {
    const std::int32_t classA = std::max(valence, valenceClassLimit);
    const std::int32_t classB = std::max(other.valence, valenceClassLimit);
    if (classA != classB)
        return classA < classB;
    if (cost != other.cost)
        return cost < other.cost;
    if (id != other.id)
        return id < other.id;
    // Ids of 0 (unregistered vertices) rank by address.
    return id == 0 && std::less<const Vertex*>()(vertex, other.vertex);
}

Decimator::VertexKey Decimator::keyOf(const Vertex* vertex) {
    return {vertex->getId(), vertex};
}

Decimator::Decimator(Tessellation& tessellation) : tessellation_(&tessellation) {}

Decimator::~Decimator() {
    cleanUp();
    for (EdgeFilter* filter : edgeFilters_)
        delete filter;
}

std::uint32_t Decimator::decimate(double surfacicTolerance, double lineicTolerance, double normalTolerance,
                                  double texCoordTolerance, bool releaseConstraintOnSmallArea) {
    configure(surfacicTolerance, lineicTolerance, normalTolerance, texCoordTolerance, releaseConstraintOnSmallArea);
    return run();
}

void Decimator::configure(double surfacicTolerance, double lineicTolerance, double normalTolerance,
                          double texCoordTolerance, ConvexityConstraint mode, bool releaseConstraintOnSmallArea) {
    const double s = surfacicTolerance;
    const double l = lineicTolerance >= 0 ? lineicTolerance : s;
    if (mode != REMOVE_BOTH)
        validators_.push_back(new ConvexityValidator(mode));
    validators_.push_back(new TopologyValidator());
    validators_.push_back(new FlipValidator());
    validators_.push_back(new GeometricSkinValidator());

    bool valueSkin = false;
    if (normalTolerance >= 0 && tessellation_->hasNormals()) {
        auto* normals = static_cast<NormalAttribute*>(tessellation_->getNormalAttribute());
        skins_.push_back(new NormalSkinAttribute(normalTolerance, normals, tessellation_));
        valueSkin = true;
    }
    if (texCoordTolerance >= 0) {
        std::vector<TessellationAttribute*> channels = tessellation_->getTextureCoordinatesAttributes();
        for (TessellationAttribute* channel : channels) {
            skins_.push_back(new TexCoordSkinAttribute(texCoordTolerance,
                                                       static_cast<TextureCoordinatesAttribute*>(channel), tessellation_));
            valueSkin = true;
        }
    }
    if (valueSkin) {
        // sqrt(2) pi s^2; no release at s = 0 (the spec's own form of this
        // product is not a number there).
        const double threshold =
            releaseConstraintOnSmallArea && s != 0 ? std::sqrt(2.0) * std::numbers::pi * s * s : -1.0;
        auto* validator = new AttributeDistortionValidator(threshold);
        validator->initialize(*tessellation_);
        validators_.push_back(validator);
    }

    edgeFilters_.push_back(new AttributesEdgeFilter());
    edgeFilters_.push_back(
        new CategoryEdgeFilter(TopologyDimensionMask::ALL, TopologyConnectivityMask::BOUNDARY_NONMANIFOLD));
    markFilteredEdges(edgeFilters_, *tessellation_);
    skins_.push_back(new GeometricSkinAttribute(tessellation_, s, l));
    tessellation_->setProcessMarks(false, false, true, true, true);
}

std::uint32_t Decimator::run() {
    std::uint32_t total = 0;
    {
        // One change notification for the whole run.
        MeshChangeGuard guard(*tessellation_);
        try {
            for (;;) {
                const std::uint32_t removed = runPass();
                total += removed;
                if (removed == 0)
                    break;
            }
        } catch (...) {
            cleanUp();
            throw;
        }
        cleanUp();
    }
    return total;
}

void Decimator::cleanUp() {
    if (validators_.empty() && skins_.empty())
        return;
    for (Validator* validator : validators_)
        delete validator;
    validators_.clear();
    tessellation_->clearProcessMarks(false, false, true, true, true);
    for (TessellationAttribute* skin : skins_)
        skin->destroyIfRequested(Core::Entity::deletion);
    skins_.clear();
    clearFilteredEdgeMarks(*tessellation_);
    costs_.clear();
    queue_.clear();
    destroyed_.clear();
}

std::uint32_t Decimator::runPass() {
    destroyed_.clear();
    for (Vertex* vertex : tessellation_->getVertices(everyDecimatedElement)) {
        if (!vertex->hasProcessFlag(Element::ProcessMark1))
            continue;
        const auto [cost, valence] = vertexCost(vertex);
        if (cost < excludedCost - 1) {
            costs_[keyOf(vertex)] = CostEntry{cost, valence};
            queue_.insert(QueueEntry{cost, vertex, valence, vertex->getId()});
        }
    }
    std::uint32_t count = 0;
    while (!queue_.empty()) {
        const QueueEntry entry = *queue_.begin();
        queue_.erase(queue_.begin());
        costs_.erase(VertexKey{entry.id, entry.vertex});
        if (destroyed_.count(entry.vertex) != 0 || !entry.vertex->hasProcessFlag(Element::ProcessMark1))
            continue;
        Vertex* vertex = entry.vertex;
        vertex->clearProcessFlag(Element::ProcessMark1);
        const std::int32_t support = vertex->supportCode();
        const std::int32_t connectivity = vertex->getConnectivity();
        if (removeVertex(vertex)) {
            vertexRemoved(entry.cost, support, connectivity);
            ++count;
        }
    }
    costs_.clear();
    queue_.clear();
    return count;
}

std::pair<double, std::int32_t> Decimator::vertexCost(Vertex* vertex) {
    const std::int32_t support = vertex->supportCode();
    const std::int32_t connectivity = vertex->getConnectivity();
    const std::vector<Element*> incident = vertex->getIncidentElementVector();
    const auto incidentCount = static_cast<std::int32_t>(incident.size());
    if (support == 1 || connectivity != Element::Manifold) {
        std::vector<Edge*> lines;
        for (Element* element : incident) {
            const std::int32_t code = element->getConnectivity();
            if (code == Element::Boundary || code == Element::NonManifold || code == Element::NoIncidence)
                lines.push_back(static_cast<Edge*>(element));
        }
        if (lines.size() != 2)
            return {excludedCost, incidentCount};
        const Geom::Point3 a = lines[0]->getOtherVertex(vertex)->position - vertex->position;
        const Geom::Point3 b = lines[1]->getOtherVertex(vertex)->position - vertex->position;
        return {std::numbers::pi - Geom::angleBetween(a, b), incidentCount};
    }
    if (support != 2 || connectivity != Element::Manifold)
        return {excludedCost, incidentCount};
    std::int32_t valence = -1;
    if (!vertex->isConsistentlyOriented(&valence))
        return {excludedCost, incidentCount};
    std::vector<Geom::Point3> ring;
    for (Edge* edge : vertex->getOrderedEdges())
        ring.push_back(edge->getOtherVertex(vertex)->position);
    double mean = 0;
    double gaussian = 0;
    Geom::Point3 normal;
    Geom::vertexCurvature(normal, vertex->position, ring, false, nullptr, &mean, &gaussian, nullptr, nullptr, nullptr,
                          nullptr);
    const double cost = 4 * mean - 2 * gaussian;
    if (!std::isfinite(cost))
        return {excludedCost, valence};
    return {cost, valence};
}

bool Decimator::removeVertex(Vertex* vertex) {
    try {
        const std::int32_t support = vertex->supportCode();
        if (support == 1)
            return removeLineVertex(vertex);
        if (support == 2)
            return removeSurfaceVertex(vertex);
    } catch (const Exception& exception) {
        exception.log();
    }
    return false;
}

bool Decimator::removeLineVertex(Vertex* vertex) {
    if (vertex->getConnectivity() != Element::Manifold || vertex->getMesh() != tessellation_)
        return false;
    const std::vector<Element*> edges = vertex->getIncidentElementVector();
    if (edges.size() != 2)
        return false;
    Vertex* a = static_cast<Edge*>(edges[0])->getOtherVertex(vertex);
    Vertex* b = static_cast<Edge*>(edges[1])->getOtherVertex(vertex);
    // Joining ends that an edge already joins would leave two edges a-b.
    if (a == b || a->getEdgeTo(b) != nullptr)
        return false;
    FreeEdge* joined = Tessellation::createFreeEdge(tessellation_, a, b);
    bool accepted = true;
    try {
        for (Validator* validator : validators_)
            if (!validator->validateLine(vertex, joined)) {
                accepted = false;
                break;
            }
    } catch (...) {
        destroyElements({joined});
        throw;
    }
    if (!accepted) {
        destroyElements({joined});
        return false;
    }
    a->setProcessFlag(Element::ProcessMark1);
    b->setProcessFlag(Element::ProcessMark1);
    destroyElements({vertex});
    return true;
}

void Decimator::destroyElements(const std::vector<Element*>& elements) {
    std::vector<Element*> removed;
    for (Element* element : elements)
        if (!element->isDeleted())
            element->remove(&removed, false);
    for (Element* element : removed)
        if (element->dimension() == 0)
            destroyed_.insert(static_cast<Vertex*>(element));
    for (Element* element : removed)
        element->destroyIfRequested(Core::Entity::deletion);
}

void Decimator::destroyPolygons(const std::vector<Polygon*>& polygons) {
    destroyElements(std::vector<Element*>(polygons.begin(), polygons.end()));
}

bool Decimator::getFeatureNeighbours(Vertex* vertex, Vertex*& first, Vertex*& second) {
    first = nullptr;
    second = nullptr;
    const bool feature = vertex->hasFlag(Element::FeatureMark);
    const bool nonManifold = vertex->getConnectivity() == Element::NonManifold;
    if (!feature && !nonManifold)
        return true;
    std::int32_t count = 0;
    for (Element* element : vertex->getIncidentElementVector()) {
        if (!element->hasFlag(Element::FeatureMark))
            continue;
        if (++count > 2)
            return false;
        (count == 1 ? first : second) = static_cast<Edge*>(element)->getOtherVertex(vertex);
    }
    if (count == 2)
        return true;
    first = second = nullptr;
    return !nonManifold && count == 0;
}

bool Decimator::removeSurfaceVertex(Vertex* vertex) {
    Vertex* first = nullptr;
    Vertex* second = nullptr;
    if (!getFeatureNeighbours(vertex, first, second))
        return false;
    if (attemptSurfaceRemoval(vertex, first, second))
        return true;
    if (first != nullptr)
        return false;
    Vertex* creaseFirst = nullptr;
    Vertex* creaseSecond = nullptr;
    if (vertex->getConnectivity() == Element::Manifold && findCreaseNeighbours(vertex, creaseFirst, creaseSecond))
        return attemptSurfaceRemoval(vertex, creaseFirst, creaseSecond);
    return attemptSurfaceRemoval(vertex, nullptr, nullptr);
}

bool Decimator::attemptSurfaceRemoval(Vertex* vertex, Vertex* first, Vertex* second) {
    PolygonGroups oldGroups;
    PolygonGroups newGroups;
    Edge* featureEdge = nullptr;
    auto created = [&newGroups]() {
        std::vector<Polygon*> all;
        for (const auto& group : newGroups)
            all.insert(all.end(), group.begin(), group.end());
        return all;
    };
    bool filled = false;
    try {
        filled = remeshHole(vertex, oldGroups, newGroups, featureEdge, first, second);
    } catch (const Exception& exception) {
        exception.log();
        filled = false;
    }
    if (!filled) {
        destroyPolygons(created());
        return false;
    }
    markHole(vertex, oldGroups, newGroups);
    bool accepted = true;
    try {
        for (Validator* validator : validators_) {
            validator->lineEdge = featureEdge;
            if (!validator->validate(vertex, oldGroups, newGroups)) {
                accepted = false;
                break;
            }
        }
    } catch (const Exception& exception) {
        exception.log();
        accepted = false;
    }
    unmarkHole(vertex, oldGroups, newGroups);
    if (!accepted) {
        destroyPolygons(created());
        return false;
    }
    if (featureEdge != nullptr)
        featureEdge->setFlag(Element::FeatureMark);
    for (Polygon* polygon : created())
        pruneSkinSamples(polygon);
    std::vector<Vertex*> neighbours;
    for (Element* element : vertex->getIncidentElementVector()) {
        Vertex* other = static_cast<Edge*>(element)->getOtherVertex(vertex);
        if (std::find(neighbours.begin(), neighbours.end(), other) == neighbours.end())
            neighbours.push_back(other);
    }
    for (Vertex* neighbour : neighbours)
        neighbour->setProcessFlag(Element::ProcessMark1);
    std::vector<Polygon*> old;
    for (const auto& group : oldGroups)
        old.insert(old.end(), group.begin(), group.end());
    destroyPolygons(old);
    // A neighbour left without polygons went with them.
    std::vector<Vertex*> alive;
    for (Vertex* neighbour : neighbours)
        if (destroyed_.count(neighbour) == 0)
            alive.push_back(neighbour);
    updateNeighbourValences(alive);
    return true;
}

bool Decimator::findCreaseNeighbours(Vertex* vertex, Vertex*& first, Vertex*& second) {
    first = second = nullptr;
    const std::vector<Element*> edges = vertex->getIncidentElementVector();
    if (edges.size() < 4)
        return false;
    struct Spoke {
        double angle;
        Edge* edge;
        Vertex* end;
        Geom::Point3 direction;
    };
    std::vector<Spoke> spokes;
    for (Element* element : edges) {
        auto* edge = static_cast<Edge*>(element);
        Vertex* end = edge->getOtherVertex(vertex);
        Polygon* p1 = edge->getFirstPolygon();
        Polygon* p2 = edge->getSecondPolygon();
        double angle = 0;
        if (p1 != nullptr && p2 != nullptr) {
            const Geom::Point3 n1 = p1->computeNormal();
            const Geom::Point3 n2 = p2->computeNormal();
            if (edge->isConsistentlyOriented()) {
                // Positive where the surface folds away from its normals
                // (convex), negative where it folds towards them.
                angle = Geom::angleBetween(n1, n2);
                Geom::Point3 beyond;
                for (std::int32_t i = 0; i < p2->vertexCount(); ++i) {
                    Vertex* corner = p2->getVertex(i);
                    if (corner != vertex && corner != end) {
                        beyond = corner->position;
                        break;
                    }
                }
                if ((beyond - vertex->position).dot(n1) > 0)
                    angle = -angle;
            } else {
                angle = Geom::angleBetween(n2, -n1);
            }
        }
        spokes.push_back({angle, edge, end, end->position - vertex->position});
    }
    std::sort(spokes.begin(), spokes.end(), [](const Spoke& a, const Spoke& b) {
        if (a.angle != b.angle)
            return a.angle < b.angle;
        if (a.edge->getId() != b.edge->getId())
            return a.edge->getId() < b.edge->getId();
        return a.end->getId() < b.end->getId();
    });
    constexpr double creaseAngle = 0.08726646259971647;
    const bool skinned = !GeometricSkinAttribute::collectRecords(*vertex).empty();
    const auto* skin = static_cast<GeometricSkinAttribute*>(tessellation_->findAttributeOfExactType(TypeCode::GeometricSkinAttribute));
    const std::vector<Polygon*> around = vertex->getPolygons();
    auto midpointAllowed = [&](const Spoke& f, const Spoke& m) {
        if (!skinned || skin == nullptr)
            return true;
        const Geom::Point3 middle = (f.end->position + m.end->position) * 0.5;
        for (Polygon* polygon : around)
            if (distanceToPolygonSurface(*polygon, middle) < skin->getSurfacicTolerance())
                return true;
        return false;
    };
    const auto n = static_cast<std::int64_t>(spokes.size());
    bool found = false;
    double foundAngle = 0;
    // Concave: from the most concave spoke inwards.
    {
        const Spoke& f = spokes.front();
        if (-f.angle > creaseAngle)
            for (std::int64_t k = 1; k < n && -spokes[static_cast<std::size_t>(k)].angle > creaseAngle; ++k) {
                const Spoke& m = spokes[static_cast<std::size_t>(k)];
                if (f.direction.dot(m.direction) < -1e-12 && midpointAllowed(f, m)) {
                    first = f.end;
                    second = m.end;
                    found = true;
                    foundAngle = f.angle;
                    break;
                }
            }
    }
    // Convex: from the most convex spoke inwards.
    {
        const Spoke& f = spokes.back();
        if (f.angle > creaseAngle && (!found || std::fabs(f.angle) >= std::fabs(foundAngle)))
            for (std::int64_t k = n - 2; k >= 0 && spokes[static_cast<std::size_t>(k)].angle > creaseAngle; --k) {
                const Spoke& m = spokes[static_cast<std::size_t>(k)];
                if (f.direction.dot(m.direction) < -1e-12 && midpointAllowed(f, m)) {
                    first = f.end;
                    second = m.end;
                    found = true;
                    break;
                }
            }
    }
    return found;
}

void Decimator::updateNeighbourValences(const std::vector<Vertex*>& neighbours) {
    for (Vertex* neighbour : neighbours) {
        const VertexKey key = keyOf(neighbour);
        CostEntry& entry = costs_[key];
        const std::int32_t now = neighbour->incidentElementCount();
        if (now != entry.valence && (now > valenceClassLimit || entry.valence > valenceClassLimit)) {
            queue_.erase(QueueEntry{entry.cost, neighbour, entry.valence, key.first});
            queue_.insert(QueueEntry{entry.cost, neighbour, now, key.first});
        }
        entry.valence = now;
    }
}

} // namespace Ormel::Polygonal
