#include "Polygonal/Orientation/PolygonOrienter.h"

#include "Polygonal/Attributes/Fields/VisibilityAttribute.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Mesh/Mesh.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <array>
#include <cmath>
#include <deque>

namespace Ormel::Polygonal {

namespace {

// Polygon scratch bits: not yet reached by any walk; in the piece at hand.
constexpr std::uint8_t orienterUnreachedMark = Element::ProcessMark1;
constexpr std::uint8_t orienterPieceMark = Element::ProcessMark2;
constexpr double orienterTolerance = 1e-12;

std::int32_t orienterSign(double value) {
    if (value > orienterTolerance)
        return 1;
    if (value < -orienterTolerance)
        return -1;
    return 0;
}

// The angle-weighted mean of the corner normals at the vertex of its
// polygons in the piece.
Geom::Point3 orienterPieceNormalAt(Vertex* vertex) {
    Geom::Point3 sum{0, 0, 0};
    double total = 0;
    for (Polygon* polygon : vertex->getPolygons()) {
        if (!polygon->hasProcessFlag(orienterPieceMark))
            continue;
        const double weight = polygon->getAngleAtVertex(vertex);
        if (std::fabs(total + weight) < orienterTolerance)
            continue;
        sum = sum + polygon->getVertexNormal(vertex, true, 0, false) * weight;
        total += weight;
    }
    return total == 0 ? sum : sum * (1 / total);
}

} // namespace

void PolygonOrienter::orient(std::int32_t strategy, bool useArea) {
    // One change notification for the whole run.
    const MeshChangeGuard batch(tessellation_);
    strategy_ = strategy;
    visibility_ = dynamic_cast<VisibilityAttribute*>(tessellation_.findAttribute(TypeCode::VisibilityAttribute));
    if (visibility_ != nullptr && strategy == VisibilityByPolygon) {
        for (Polygon* polygon = tessellation_.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
            const auto* record = visibility_->getVisibility(polygon);
            if (record != nullptr && record->front < record->back)
                polygon->invertOrientation(true);
        }
        return;
    }
    if (visibility_ == nullptr && (strategy == VisibilityByConnected || strategy == VisibilityByPolygon))
        return;
    for (Polygon* polygon = tessellation_.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
        polygon->setProcessFlag(orienterUnreachedMark);
    try {
        for (Polygon* polygon = tessellation_.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
            if (polygon->hasProcessFlag(orienterUnreachedMark))
                orientPiece(polygon, useArea);
    } catch (...) {
        for (Polygon* polygon = tessellation_.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
            polygon->clearProcessFlag(orienterUnreachedMark | orienterPieceMark);
        throw;
    }
}

void PolygonOrienter::orientFromPolygon(Polygon& seed) {
    const MeshChangeGuard batch(tessellation_);
    strategy_ = FromSeed;
    visibility_ = nullptr;
    for (Polygon* polygon = tessellation_.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
        polygon->setProcessFlag(orienterUnreachedMark);
    try {
        orientPiece(&seed, false);
    } catch (...) {
        for (Polygon* polygon = tessellation_.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
            polygon->clearProcessFlag(orienterUnreachedMark | orienterPieceMark);
        throw;
    }
    for (Polygon* polygon = tessellation_.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
        polygon->clearProcessFlag(orienterUnreachedMark);
}

void PolygonOrienter::orientPiece(Polygon* seed, bool useArea) {
    if (!seed->hasProcessFlag(orienterUnreachedMark))
        return;
    seed->clearProcessFlag(orienterUnreachedMark);
    std::deque<Polygon*> queue{seed};
    std::vector<Polygon*> piece;
    std::vector<Polygon*> flipped;
    bool orientable = true;
    bool visibilitySeen = false;
    std::int64_t vote = 0;
    const bool votesByVisibility = visibility_ != nullptr && strategy_ >= VisibilityOrExterior &&
                                   strategy_ <= VisibilityByPolygon;
    // Lowest and highest vertex along x, y and z.
    std::array<Vertex*, 6> extremes{};
    while (!queue.empty()) {
        Polygon* polygon = queue.front();
        queue.pop_front();
        piece.push_back(polygon);
        polygon->setProcessFlag(orienterPieceMark);
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
            Edge* edge = polygon->getEdge(i);
            if (!edge->isManifold())
                continue;
            const bool bit = polygon->runsFromFirstVertex(i);
            for (auto* node = edge->getIncidentElements(); node != nullptr; node = node->next) {
                auto* other = static_cast<Polygon*>(node->value);
                if (other == polygon)
                    continue;
                const bool otherBit = other->runsFromFirstVertex(other->indexOfEdge(edge));
                if (!other->hasProcessFlag(orienterUnreachedMark)) {
                    if (bit == otherBit)
                        orientable = false;
                    continue;
                }
                if (bit == otherBit) {
                    other->invertOrientation(true);
                    flipped.push_back(other);
                }
                other->clearProcessFlag(orienterUnreachedMark);
                queue.push_back(other);
            }
        }
        if (votesByVisibility) {
            if (const auto* record = visibility_->getVisibility(polygon)) {
                vote += record->front - record->back;
                visibilitySeen = true;
            }
        }
        for (std::int32_t c = 0; c < polygon->vertexCount(); ++c) {
            Vertex* vertex = polygon->getVertex(c);
            for (int axis = 0; axis < 3; ++axis) {
                Vertex*& low = extremes[static_cast<std::size_t>(2 * axis)];
                Vertex*& high = extremes[static_cast<std::size_t>(2 * axis + 1)];
                if (low == nullptr || vertex->position[axis] < low->position[axis] - orienterTolerance)
                    low = vertex;
                if (high == nullptr || vertex->position[axis] > high->position[axis] + orienterTolerance)
                    high = vertex;
            }
        }
    }
    auto clearPiece = [&piece] {
        for (Polygon* polygon : piece)
            polygon->clearProcessFlag(orienterPieceMark);
    };

    if (strategy_ == VisibilityByConnected && !orientable && visibilitySeen) {
        for (Polygon* polygon : flipped)
            polygon->invertOrientation(true);
        for (Polygon* polygon : piece) {
            const auto* record = visibility_->getVisibility(polygon);
            if (record != nullptr && record->front < record->back)
                polygon->invertOrientation(true);
        }
        clearPiece();
        return;
    }

    if (strategy_ == ConformToMajority && useArea) {
        // The piece goes the way of the larger area: inverted when the
        // polygons that disagreed with the seed cover more than half of it.
        double total = 0;
        double flippedArea = 0;
        for (Polygon* polygon : piece)
            total += polygon->area();
        for (Polygon* polygon : flipped)
            flippedArea += polygon->area();
        vote = 0;
        if (std::fabs(total / 2 - flippedArea) > orienterTolerance)
            vote = flippedArea > total / 2 ? 1 : -1;
    } else if (strategy_ == ConformToMajority) {
        vote = static_cast<std::int64_t>(flipped.size()) - static_cast<std::int64_t>(piece.size()) / 2;
    } else {
        vote = -vote;
    }

    if (vote == 0 && (strategy_ == VisibilityOrExterior || strategy_ == ConformToMajority || strategy_ == ExteriorOnly)) {
        for (int axis = 0; axis < 3; ++axis)
            for (int side = 0; side < 2; ++side) {
                Vertex* vertex = extremes[static_cast<std::size_t>(2 * axis + side)];
                if (vertex == nullptr)
                    continue;
                const std::int32_t sign = orienterSign(orienterPieceNormalAt(vertex)[axis]);
                // A normal flat along the axis says nothing about the side.
                if (sign == 0)
                    continue;
                const bool inward = side == 0 ? sign > 0 : sign < 0;
                vote += inward ? 1 : -1;
            }
    }
    if (vote > 0)
        for (Polygon* polygon : piece)
            polygon->invertOrientation(true);
    clearPiece();
}

} // namespace Ormel::Polygonal
