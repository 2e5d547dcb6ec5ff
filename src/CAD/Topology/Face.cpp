#include "CAD/Topology/Face.h"

#include "CAD/ExceptionCAD.h"
#include "CAD/Module/OrmelCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "CAD/Surfaces/Surface.h"
#include "CAD/Topology/CoEdge.h"
#include "CAD/Topology/Edge.h"
#include "CAD/Topology/Loop.h"
#include "CAD/Topology/ReadSupport.h"
#include "Core/Entities/CloneMap.h"
#include "Core/Exception.h"
#include "Geom/Matrix4.h"

#include <cmath>
#include <limits>

namespace Ormel::CAD {

Face::Face(Unregistered unregistered) : Domain(unregistered) {}

Face::Face(Surface* surface) : surface_(surface) {
    if (surface_ == nullptr)
        throw ExceptionCAD("A face needs a surface", "", "", 0);
    Loop* boundary = Loop::createSurfaceBoundary(surface_, surface_->getBounds());
    surface_->addReferencer(this);
    addLoop(boundary);
    rebuildParametricDomain(true);
}

Face::Face(Surface* surface, const std::vector<Loop*>& loops, bool useSurfaceOrientation, bool checkOrientation)
    : surface_(surface) {
    surface_->addReferencer(this);
    for (Loop* loop : loops)
        addLoop(loop);
    rebuildParametricDomain(useSurfaceOrientation);
    if (!checkOrientation)
        return;
    if (useSurfaceOrientation) {
        for (std::size_t i = 0; i < getLoops().size(); ++i)
            if (!parametricDomain_.isLoopWellOriented(static_cast<int>(i))) {
                parametricDomain_.reverseLoop(static_cast<int>(i));
                getLoops()[i]->reverse();
            }
    } else if (!getLoops().empty() && !parametricDomain_.isLoopWellOriented(0) && getOrientation()) {
        reverse(false);
    }
}

Face::~Face() = default;

ORMEL_CAD_IDENTITY(Face, Domain, TypeCode::Face, "Face")

void Face::write(Core::Serializer& serializer) const {
    Domain::write(serializer);
    serializer.writeEntityRef(surface_);
    parametricDomain_.write(serializer);
}

void Face::read(Core::Serializer& serializer) {
    Domain::read(serializer);
    surfaceNamed_ = readNamedReference(serializer, surface_);
    parametricDomain_.read(serializer);
}

std::string Face::checkLoaded() const {
    if (surfaceNamed_ && surface_ == nullptr)
        return describe() + ": its surface is missing";
    if (parametricDomain_.getLoopCount() != getLoops().size())
        return describe() + ": its parametric domain does not match its loops";
    return Domain::checkLoaded();
}

std::vector<CADEntity*> Face::getReferencedEntities() const {
    std::vector<CADEntity*> result = Domain::getReferencedEntities();
    if (surface_ != nullptr)
        result.push_back(surface_);
    return result;
}

void Face::rebuildParametricDomain(bool tryOtherSide) {
    parametricDomain_.clear();
    double tolU = 1e-12;
    double tolV = 1e-12;
    surface_->getParametricTolerances(OrmelCAD::getPrecision(), tolU, tolV);
    parametricDomain_.setTolerances(tolU, tolV);
    for (const Loop* loop : getLoops())
        parametricDomain_.addLoop(loop, surface_, tryOtherSide);
}

void Face::appendFaces(std::vector<Face*>& faces, std::vector<char>* orientations) {
    faces.push_back(this);
    if (orientations != nullptr)
        orientations->push_back(1);
}

Bounds2D Face::getParametricBounds() const {
    return parametricDomain_.getBounds();
}

int Face::classify(const Geom::Point2& uv) const {
    return parametricDomain_.classify(uv);
}

std::vector<Geom::Point3> Face::evaluateMany(const std::vector<Geom::Point2>& uvs, std::vector<Geom::Point3>* normals,
                                             std::vector<Geom::Point3>* du, std::vector<Geom::Point3>* dv,
                                             std::vector<Geom::Point3>* duu, std::vector<Geom::Point3>* dvv,
                                             std::vector<Geom::Point3>* duv) const {
    std::vector<Geom::Point3> ownDu;
    std::vector<Geom::Point3> ownDv;
    std::vector<Geom::Point3>* askDu = normals != nullptr ? &ownDu : du;
    std::vector<Geom::Point3>* askDv = normals != nullptr ? &ownDv : dv;
    std::vector<Geom::Point3> points = surface_->evaluateMany(uvs, askDu, askDv, duu, dvv, duv);
    if (!getOrientation()) {
        // A reversed face reads the surface with u' = -u.
        for (std::vector<Geom::Point3>* values : {askDu, duv})
            if (values != nullptr)
                for (Geom::Point3& value : *values)
                    value = value * -1.0;
    }
    if (normals != nullptr) {
        normals->resize(uvs.size());
        for (std::size_t k = 0; k < uvs.size(); ++k)
            (*normals)[k] = faceNormal(uvs[k], ownDu[k], ownDv[k]);
        if (du != nullptr)
            *du = std::move(ownDu);
        if (dv != nullptr)
            *dv = std::move(ownDv);
    }
    return points;
}

Geom::Point3 Face::faceNormal(const Geom::Point2& uv, Geom::Point3 du, Geom::Point3 dv) const {
    Geom::Point2 moved = uv;
    Bounds2D bounds = Bounds2D::none();
    double tolU = 1e-12;
    double tolV = 1e-12;
    Geom::Point3 normal = du.cross(dv);
    for (int attempt = 0; attempt < 15 && normal.length() < 1e-5; ++attempt) {
        if (attempt == 0) {
            bounds = getParametricBounds();
            surface_->getParametricTolerances(OrmelCAD::getPrecision(), tolU, tolV);
        }
        moved.x += std::fabs(moved.x - bounds.u.min) < std::fabs(bounds.u.max - moved.x) ? tolU : -tolU;
        moved.y += std::fabs(moved.y - bounds.v.min) < std::fabs(bounds.v.max - moved.y) ? tolV : -tolV;
        surface_->evaluate(moved, &du, &dv);
        if (!getOrientation())
            du = du * -1.0;
        normal = du.cross(dv);
    }
    return normal.normalized();
}

Geom::Point2 Face::projectPoint(const Geom::Point3& point, Geom::Point3* projected) const {
    const Geom::Point2 uv =
        surface_->projectPointInBounds(point, getParametricBounds(), OrmelCAD::getPrecision(), projected);
    if (classify(uv) == 1)
        return projectOnLoops(point, projected, nullptr, nullptr);
    return uv;
}

Geom::Point2 Face::projectOnLoops(const Geom::Point3& point, Geom::Point3* closest, Edge** edge,
                                  double* edgeParameter) const {
    double best = std::numeric_limits<double>::infinity();
    Edge* bestEdge = nullptr;
    double bestParameter = 0;
    Geom::Point3 bestPoint;
    for (const Loop* loop : getLoops()) {
        for (const CoEdge* coedge : loop->getCoEdges()) {
            Edge* candidate = coedge->getEdge();
            Geom::Point3 onEdge;
            const double t = candidate->projectPoint(point, &onEdge);
            const double distance = onEdge.distance(point);
            if (distance < best) {
                best = distance;
                bestEdge = candidate;
                bestParameter = t;
                bestPoint = onEdge;
            }
        }
    }
    if (bestEdge == nullptr)
        throw ExceptionCAD("unable to project a point on loops (probably a Face without loop)", "", "", 0);
    if (closest != nullptr)
        *closest = bestPoint;
    if (edge != nullptr)
        *edge = bestEdge;
    if (edgeParameter != nullptr)
        *edgeParameter = bestParameter;
    return getEdgeUV(bestEdge, bestParameter);
}

Geom::Point2 Face::getEdgeUV(Edge* edge, double t) const {
    Loop* loop = edge->findLoopInDomain(this);
    if (loop != nullptr) {
        CoEdge* coedge = edge->findCoEdge(surface_, loop, true);
        if (coedge == nullptr)
            coedge = edge->findCoEdge(surface_, loop, false);
        if (coedge != nullptr && coedge->getCurve2D() != nullptr)
            return coedge->evaluate2D(t);
        const std::vector<CoEdge*> inLoop = edge->getCoEdgesInLoop(loop);
        if (inLoop.size() == 1)
            return surface_->getEdgePointParameters(getParametricBounds(), edge, inLoop.front()->getOrientation(), t,
                                                    loop, getOrientation());
    }
    return surface_->projectPointInBounds(edge->evaluate(t), getParametricBounds(), OrmelCAD::getPrecision(),
                                          nullptr);
}

Geom::Point2 Face::getCoEdgeUV(CoEdge* coedge, double t) const {
    if (coedge->getSurface() != nullptr && coedge->getCurve2D() != nullptr)
        return coedge->evaluate2D(t);
    Edge* edge = coedge->getEdge();
    if (Loop* loop = edge->findLoopInDomain(this))
        return surface_->getEdgePointParameters(getParametricBounds(), edge, coedge->getOrientation(), t, loop,
                                                getOrientation());
    return surface_->projectPointInBounds(edge->evaluate(t), getParametricBounds(), OrmelCAD::getPrecision(),
                                          nullptr);
}

bool Face::firstRayHit(const Geom::Ray& ray, double limit, double* distance, Geom::Point3* hit) {
    constexpr int maxSkips = 1000;
    double skipped = 0;
    Geom::Ray current = ray;
    const double directionLength = ray.direction.length();
    for (int skips = 0; skips <= maxSkips; ++skips) {
        double t = 0;
        Geom::Point3 params;
        if (!surface_->intersectRay(current, &t, OrmelCAD::getPrecision(), &params) || std::isnan(t))
            return false;
        const double walked = t * directionLength;
        if (skipped + walked > limit)
            return false;
        if (classify({params.x, params.y}) != 1) {
            if (distance != nullptr)
                *distance = skipped + walked;
            if (hit != nullptr)
                *hit = params;
            return true;
        }
        skipped += std::fabs(walked) + 1e-12;
        current.origin = ray.origin + ray.direction * (skipped / directionLength);
    }
    return false;
}

Core::Entity* Face::clone(Core::CloneMap& cloneMap) const {
    std::vector<Loop*> loops;
    for (const Loop* loop : getLoops()) {
        try {
            loops.push_back(static_cast<Loop*>(Core::CloneMap::getOrClone(loop, cloneMap)));
        } catch (const Exception& exception) {
            exception.log();
        }
    }
    auto* surface = static_cast<Surface*>(Core::CloneMap::getOrClone(surface_, cloneMap));
    auto* copy = new Face(surface, {}, true, false);
    copy->parametricDomain_ = parametricDomain_;
    for (Loop* loop : loops)
        copy->addLoop(loop);
    if (copy->getOrientation() != getOrientation())
        copy->reverse(false);
    if (hasMaterial())
        copy->setDomainMaterial(getInheritedMaterial());
    return copy;
}

Core::Entity* Face::cloneShape(Core::CloneMap& cloneMap) const {
    std::vector<Loop*> loops;
    for (const Loop* loop : getLoops())
        loops.push_back(loop->copyOnClonedEdges(cloneMap));
    auto* surface = static_cast<Surface*>(Core::CloneMap::getOrClone(surface_, cloneMap));
    auto* copy = new Face(surface, {}, true, false);
    copy->parametricDomain_ = parametricDomain_;
    for (Loop* loop : loops)
        copy->addLoop(loop);
    if (copy->getOrientation() != getOrientation())
        copy->reverse(false);
    if (hasMaterial())
        copy->setDomainMaterial(getInheritedMaterial());
    return copy;
}

void Face::applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) {
    Domain::applyTransform(matrix, transformed);
    if (surface_ != nullptr)
        Geom::applyTransformOnce(surface_, matrix, transformed);
    if (matrix.isIndirect())
        reverse(true);
}

std::vector<Face*>& buildFacesOnSurface(std::vector<Face*>& faces, Surface* surface, const std::vector<Loop*>& loops,
                                        EdgeSplitter*) {
    // Periodic surfaces need the faces builder, which cuts loops at seams.
    if (surface->isPeriodic())
        throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
    faces.assign(1, new Face(surface, loops, true, true));
    return faces;
}

} // namespace Ormel::CAD
