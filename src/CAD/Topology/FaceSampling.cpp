// How display, tessellation and picking read a face: grids, iso curves, the
// wireframe, iso-parametric edges and ray hits.

#include "CAD/Topology/Face.h"

#include "CAD/Curves/PolylineCurve.h"
#include "CAD/Curves/SurfacicCurve.h"
#include "CAD/Module/OrmelCAD.h"
#include "CAD/Topology/CoEdge.h"
#include "CAD/Topology/Edge.h"
#include "CAD/Topology/Loop.h"
#include "Core/Entities/EntityTable.h"

#include <algorithm>
#include <cmath>

namespace Ormel::CAD {

namespace {

void negateGridValues(Surface::PointGrid* grid) {
    if (grid != nullptr)
        for (Geom::Point3& value : grid->points)
            value = value * -1.0;
}

} // namespace

Surface::PointGrid Face::evaluateGrid(const Surface::ParameterLists& parameters, Surface::PointGrid* normals,
                                      Surface::PointGrid* du, Surface::PointGrid* dv, Surface::PointGrid* duu,
                                      Surface::PointGrid* dvv, Surface::PointGrid* duv) const {
    Surface::PointGrid points;
    Surface::PointGrid ownDu;
    Surface::PointGrid ownDv;
    Surface::PointGrid* askDu = normals != nullptr ? &ownDu : du;
    Surface::PointGrid* askDv = normals != nullptr ? &ownDv : dv;
    surface_->evaluateGrid(parameters, &points, askDu, askDv, duu, dvv, duv);
    if (!getOrientation()) {
        // A reversed face reads the surface with u' = -u.
        negateGridValues(askDu);
        negateGridValues(duv);
    }
    if (normals != nullptr) {
        const std::vector<double>& us = parameters.first;
        const std::vector<double>& vs = parameters.second;
        normals->uCount = static_cast<int>(us.size());
        normals->vCount = static_cast<int>(vs.size());
        normals->points.resize(us.size() * vs.size());
        for (std::size_t i = 0; i < us.size(); ++i)
            for (std::size_t j = 0; j < vs.size(); ++j) {
                const std::size_t k = i * vs.size() + j;
                normals->points[k] = faceNormal({us[i], vs[j]}, ownDu.points[k], ownDv.points[k]);
            }
        if (du != nullptr)
            *du = std::move(ownDu);
        if (dv != nullptr)
            *dv = std::move(ownDv);
    }
    return points;
}

SurfacicCurve* Face::createIsoCurve(int direction, double value) const {
    const Bounds2D bounds = getParametricBounds();
    std::vector<Geom::Point3> ends;
    std::vector<double> parameters;
    if (direction == 0) {
        ends = {{value, bounds.v.min, 0}, {value, bounds.v.max, 0}};
        parameters = {bounds.v.min, bounds.v.max};
    } else {
        ends = {{bounds.u.min, value, 0}, {bounds.u.max, value, 0}};
        parameters = {bounds.u.min, bounds.u.max};
    }
    return new SurfacicCurve(surface_, new PolylineCurve(std::move(ends), std::move(parameters)));
}

void Face::isoLines(double maxSag, int uLineCount, int vLineCount, std::vector<std::vector<Geom::Point3>>* polylines,
                    std::vector<std::vector<Geom::Point3>>* normals) const {
    // The iso curves are scratch objects: no identifiers for them.
    Core::UnregisteredEntityScope unregistered;
    const Bounds2D bounds = getParametricBounds();
    const auto appendNormals = [&](const std::vector<double>& parameters, auto uvAt) {
        std::vector<Geom::Point3> lineNormals;
        lineNormals.reserve(parameters.size());
        for (const double w : parameters) {
            Geom::Point3 normal;
            evaluate(uvAt(w), &normal);
            lineNormals.push_back(normal);
        }
        normals->push_back(std::move(lineNormals));
    };
    for (int direction = 0; direction < 2; ++direction) {
        const int count = direction == 0 ? uLineCount : vLineCount;
        const Bounds1D range = direction == 0 ? bounds.u : bounds.v;
        const double step = (range.max - range.min) / (count + 1);
        for (int k = 1; k <= count; ++k) {
            const double value = range.min + k * step;
            const std::vector<double> crossings = parametricDomain_.isoIntersect(direction, value, -1, true);
            // A line through a loop vertex may cross an odd number of times:
            // its inside runs are unknown, so it is left out.
            if (crossings.empty() || crossings.size() % 2 != 0)
                continue;
            SurfacicCurve* iso = createIsoCurve(direction, value);
            try {
                for (std::size_t c = 0; c + 1 < crossings.size(); c += 2) {
                    std::vector<Geom::Point3> points;
                    const std::vector<double> parameters =
                        iso->discretizeMaxSag(Bounds1D{crossings[c], crossings[c + 1]}, maxSag, &points, false);
                    polylines->push_back(std::move(points));
                    if (normals != nullptr)
                        appendNormals(parameters, [&](double w) {
                            return direction == 0 ? Geom::Point2(value, w) : Geom::Point2(w, value);
                        });
                }
            } catch (...) {
                destroyEntity(iso);
                throw;
            }
            destroyEntity(iso);
        }
    }
    for (const Loop* loop : getLoops()) {
        for (const CoEdge* coedge : loop->getCoEdges()) {
            Edge* edge = coedge->getEdge();
            const std::vector<Loop*> edgeLoops = edge->getLoops();
            const auto at = std::find(edgeLoops.begin(), edgeLoops.end(), loop);
            // An edge shared with another loop is drawn by the first loop
            // that lists it.
            if (at != edgeLoops.end() && at != edgeLoops.begin())
                continue;
            std::vector<Geom::Point3> points;
            const std::vector<double> parameters = edge->discretizeMaxSag(maxSag, &points);
            polylines->push_back(std::move(points));
            if (normals != nullptr)
                appendNormals(parameters, [&](double t) { return getEdgeUV(edge, t); });
        }
    }
}

void Face::uniformGrid(int uCount, int vCount, Surface::ParameterLists& parameters, Surface::PointGrid* points) const {
    parameters = surface_->sampleGrid(getParametricBounds(), uCount, vCount, points);
}

void Face::sampleGrid(int uCount, int vCount, std::vector<Geom::Point2>& uvs,
                      std::vector<Geom::Point3>* points) const {
    Surface::ParameterLists parameters;
    Surface::PointGrid grid;
    uniformGrid(uCount, vCount, parameters, points != nullptr ? &grid : nullptr);
    const std::vector<double>& us = parameters.first;
    const std::vector<double>& vs = parameters.second;
    uvs.reserve(uvs.size() + us.size() * vs.size());
    if (points != nullptr)
        points->reserve(points->size() + us.size() * vs.size());
    for (std::size_t j = 0; j < vs.size(); ++j)
        for (std::size_t i = 0; i < us.size(); ++i) {
            uvs.emplace_back(us[i], vs[j]);
            if (points != nullptr)
                points->push_back(grid.points[i * vs.size() + j]);
        }
}

bool Face::isEdgeIsoParametric(Edge* edge, double tolU, double tolV, bool* constantU, bool* constantV, double* u,
                               double* v) const {
    const Bounds1D bounds = edge->getBounds();
    std::vector<double> breaks{bounds.min};
    for (const double t : edge->getCurve()->getBreakParameters(bounds, 2))
        if (t > bounds.min && t < bounds.max)
            breaks.push_back(t);
    breaks.push_back(bounds.max);
    // Inner samples only: the ends of an edge sit on corners, where both
    // parameters may be shared with a neighbour.
    std::vector<Geom::Point2> samples;
    for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
        const std::vector<double> ts = edge->getEqualLengthParameters(Bounds1D{breaks[k], breaks[k + 1]}, 5);
        const std::size_t last = k + 2 == breaks.size() ? 4 : 5;
        for (std::size_t i = 1; i < last && i < ts.size(); ++i)
            samples.push_back(getEdgeUV(edge, ts[i]));
    }
    bool sameU = false;
    bool sameV = false;
    if (samples.size() >= 2) {
        sameU = std::all_of(samples.begin(), samples.end(),
                            [&](const Geom::Point2& s) { return std::fabs(s.x - samples[0].x) <= tolU; });
        sameV = std::all_of(samples.begin(), samples.end(),
                            [&](const Geom::Point2& s) { return std::fabs(s.y - samples[0].y) <= tolV; });
    }
    if (constantU != nullptr)
        *constantU = sameU;
    if (constantV != nullptr)
        *constantV = sameV;
    if (sameU && u != nullptr)
        *u = samples[0].x;
    if (sameV && v != nullptr)
        *v = samples[0].y;
    return sameU != sameV;
}

Surface::ParameterLists Face::getCriticalParameters() const {
    return surface_->getCriticalParameters(getParametricBounds());
}

bool Face::intersectRay(const Geom::Ray& ray, double* t, double tolerance, Geom::Point3* params) {
    Geom::Point3 hit;
    if (!surface_->intersectRay(ray, t, tolerance, &hit) || classify({hit.x, hit.y}) == 1)
        return false;
    if (params != nullptr)
        *params = hit;
    return true;
}

} // namespace Ormel::CAD
