#include "CAD/Topology/FaceParametricDomain.h"

#include "CAD/Curves/LimitedCurve.h"
#include "CAD/Module/OrmelCAD.h"
#include "CAD/Surfaces/Surface.h"
#include "CAD/Topology/CoEdge.h"
#include "CAD/Topology/Edge.h"
#include "CAD/Topology/Loop.h"
#include "Core/Persistence/Serializer.h"

#include <algorithm>
#include <cmath>

namespace Ormel::CAD {

void FaceParametricDomain::Box::add(const Geom::Point2& p) {
    umin = std::min(umin, p.x);
    vmin = std::min(vmin, p.y);
    umax = std::max(umax, p.x);
    vmax = std::max(vmax, p.y);
}

void FaceParametricDomain::clear() {
    polygons_.clear();
    boxes_.clear();
    box_ = Box();
}

void FaceParametricDomain::addLoop(const Loop* loop, const Surface* surface) {
    const double precision = OrmelCAD::getPrecision();
    const Bounds2D surfaceBounds = surface->getBounds();
    std::vector<Geom::Point2> polygon;
    auto near = [this](const Geom::Point2& a, const Geom::Point2& b) {
        return std::fabs(a.x - b.x) <= tolU_ && std::fabs(a.y - b.y) <= tolV_;
    };
    for (const CoEdge* coedge : loop->getCoEdges()) {
        const Edge* edge = coedge->getEdge();
        std::vector<Geom::Point3> points;
        const std::vector<double> parameters = edge->discretizeMaxSag(precision, &points);
        std::vector<Geom::Point2> piece;
        const bool onSurface = coedge->getSurface() == surface && coedge->getCurve2D() != nullptr;
        for (std::size_t i = 0; i < parameters.size(); ++i)
            piece.push_back(onSurface ? coedge->evaluate2D(parameters[i])
                                      : surface->projectPointInBounds(points[i], surfaceBounds, precision, nullptr));
        if (!coedge->getOrientation())
            std::reverse(piece.begin(), piece.end());
        for (const Geom::Point2& p : piece)
            if (polygon.empty() || !near(polygon.back(), p))
                polygon.push_back(p);
    }
    if (polygon.size() > 1 && near(polygon.front(), polygon.back()))
        polygon.pop_back();
    addPolygon(std::move(polygon));
}

void FaceParametricDomain::addPolygon(std::vector<Geom::Point2> polygon) {
    Box box;
    for (const Geom::Point2& p : polygon) {
        box.add(p);
        box_.add(p);
    }
    polygons_.push_back(std::move(polygon));
    boxes_.push_back(box);
}

Bounds2D FaceParametricDomain::getBounds() const {
    return {{box_.umin, box_.umax}, {box_.vmin, box_.vmax}};
}

std::vector<double> FaceParametricDomain::getLineCrossings(int direction, double value, bool sorted) const {
    std::vector<double> crossings;
    const double tolerance = direction == 0 ? tolU_ : tolV_;
    for (std::size_t k = 0; k < polygons_.size(); ++k) {
        const Box& box = boxes_[k];
        const double low = direction == 0 ? box.umin : box.vmin;
        const double high = direction == 0 ? box.umax : box.vmax;
        if (value < low - tolerance || value > high + tolerance)
            continue;
        const std::vector<Geom::Point2>& polygon = polygons_[k];
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const Geom::Point2& a = polygon[i];
            const Geom::Point2& b = polygon[(i + 1) % polygon.size()];
            const double ca = direction == 0 ? a.x : a.y;
            const double cb = direction == 0 ? b.x : b.y;
            if ((ca <= value) == (cb <= value))
                continue;
            const double oa = direction == 0 ? a.y : a.x;
            const double ob = direction == 0 ? b.y : b.x;
            crossings.push_back(oa + (value - ca) * (ob - oa) / (cb - ca));
        }
    }
    if (sorted)
        std::sort(crossings.begin(), crossings.end());
    return crossings;
}

bool FaceParametricDomain::isInsideByParity(const Geom::Point2& uv, int index) const {
    bool inside = false;
    for (std::size_t k = 0; k < polygons_.size(); ++k) {
        if (index >= 0 && static_cast<std::size_t>(index) != k)
            continue;
        const std::vector<Geom::Point2>& polygon = polygons_[k];
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const Geom::Point2& a = polygon[i];
            const Geom::Point2& b = polygon[(i + 1) % polygon.size()];
            if ((a.y <= uv.y) == (b.y <= uv.y))
                continue;
            const double x = a.x + (uv.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x > uv.x)
                inside = !inside;
        }
    }
    return inside;
}

bool FaceParametricDomain::isOnBoundary(const Geom::Point2& uv, int index) const {
    // Distances measured in tolerance units along each axis.
    const double su = tolU_ > 0 ? tolU_ : 1e-12;
    const double sv = tolV_ > 0 ? tolV_ : 1e-12;
    for (std::size_t k = 0; k < polygons_.size(); ++k) {
        if (index >= 0 && static_cast<std::size_t>(index) != k)
            continue;
        const std::vector<Geom::Point2>& polygon = polygons_[k];
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const Geom::Point2 a{polygon[i].x / su, polygon[i].y / sv};
            const Geom::Point2& next = polygon[(i + 1) % polygon.size()];
            const Geom::Point2 b{next.x / su, next.y / sv};
            const Geom::Point2 p{uv.x / su, uv.y / sv};
            const Geom::Point2 ab = b - a;
            const double lengthSquared = ab.x * ab.x + ab.y * ab.y;
            double f = lengthSquared > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSquared : 0.0;
            f = std::clamp(f, 0.0, 1.0);
            const double dx = a.x + ab.x * f - p.x;
            const double dy = a.y + ab.y * f - p.y;
            if (dx * dx + dy * dy <= 1.0)
                return true;
        }
    }
    return false;
}

int FaceParametricDomain::classify(const Geom::Point2& uv, int index) const {
    if (box_.isEmpty() || uv.x < box_.umin - tolU_ || uv.x > box_.umax + tolU_ || uv.y < box_.vmin - tolV_ ||
        uv.y > box_.vmax + tolV_)
        return 1;
    if (isOnBoundary(uv, index))
        return 2;
    return isInsideByParity(uv, index) ? 0 : 1;
}

bool FaceParametricDomain::isPolygonWellOriented(std::size_t index) const {
    const std::vector<Geom::Point2>& polygon = polygons_[index];
    const double scale = std::max(box_.umax - box_.umin, box_.vmax - box_.vmin);
    const double step = std::max(1e-9, scale * 1e-6);
    double left = 0;
    double right = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Geom::Point2& a = polygon[i];
        const Geom::Point2& b = polygon[(i + 1) % polygon.size()];
        const Geom::Point2 d = b - a;
        const double length = std::hypot(d.x, d.y);
        if (length <= 0)
            continue;
        const Geom::Point2 middle = (a + b) * 0.5;
        const Geom::Point2 leftSide{middle.x - d.y / length * step, middle.y + d.x / length * step};
        if (isInsideByParity(leftSide, -1))
            left += length;
        else
            right += length;
    }
    return left >= right;
}

void FaceParametricDomain::reversePolygon(std::size_t index) {
    std::reverse(polygons_[index].begin(), polygons_[index].end());
}

void FaceParametricDomain::write(Core::Serializer& serializer) const {
    serializer.writeUInt64(polygons_.size());
    for (const std::vector<Geom::Point2>& polygon : polygons_) {
        serializer.writeUInt64(polygon.size());
        for (const Geom::Point2& p : polygon)
            serializer.writeDouble(p.x).writeDouble(p.y);
    }
    serializer.writeUInt64(boxes_.size());
    for (const Box& box : boxes_)
        serializer.writeDouble(box.umin).writeDouble(box.vmin).writeDouble(box.umax).writeDouble(box.vmax);
    serializer.writeDouble(box_.umin).writeDouble(box_.vmin).writeDouble(box_.umax).writeDouble(box_.vmax);
    serializer.writeDouble(tolU_).writeDouble(tolV_);
}

void FaceParametricDomain::read(Core::Serializer& serializer) {
    clear();
    for (std::uint64_t k = 0, count = serializer.readListCount(); k < count; ++k) {
        std::vector<Geom::Point2> polygon;
        for (std::uint64_t i = 0, points = serializer.readListCount(); i < points; ++i) {
            Geom::Point2 p;
            serializer.readDouble(p.x).readDouble(p.y);
            polygon.push_back(p);
        }
        polygons_.push_back(std::move(polygon));
    }
    for (std::uint64_t k = 0, count = serializer.readListCount(); k < count; ++k) {
        Box box;
        serializer.readDouble(box.umin).readDouble(box.vmin).readDouble(box.umax).readDouble(box.vmax);
        boxes_.push_back(box);
    }
    serializer.readDouble(box_.umin).readDouble(box_.vmin).readDouble(box_.umax).readDouble(box_.vmax);
    if (!serializer.hasFormatVersion() || serializer.getFormatVersion() >= 19020017)
        serializer.readDouble(tolU_).readDouble(tolV_);
    // A box per polygon: the walks rely on it.
    boxes_.resize(polygons_.size());
}

} // namespace Ormel::CAD
