#pragma once
// The bounded piece of one surface: a domain whose loops are closed chains
// of coedges on that surface. It keeps the image of its loops in the
// surface's parameter plane and answers containment, projection and
// evaluation with its orientation applied.

#include "CAD/Topology/Domain.h"
#include "CAD/Topology/ParametricDomain.h"
#include "Geom/Ray.h"

#include <vector>

namespace Ormel::CAD {

class EdgeSplitter;
class Surface;

class Face : public Domain {
public:
    explicit Face(Unregistered unregistered);
    // A face over the surface's whole parameter box, bounded by the loop
    // around it (ExceptionCAD "empty loop" when every side collapses).
    explicit Face(Surface* surface);
    Face(Surface* surface, const std::vector<Loop*>& loops, bool useSurfaceOrientation, bool checkOrientation);
    ~Face() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    // The domain part, the surface reference, then the parametric domain.
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    // Its loops copied onto the edges the map gives (edges not yet copied
    // are copied as shapes).
    Core::Entity* cloneShape(Core::CloneMap& cloneMap) const override;
    void applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) override;
    std::vector<CADEntity*> getReferencedEntities() const override;
    std::string checkLoaded() const override;

    void appendFaces(std::vector<Face*>& faces, std::vector<char>* orientations) override;
    std::vector<Geom::Point3> evaluateMany(const std::vector<Geom::Point2>& uvs,
                                           std::vector<Geom::Point3>* normals = nullptr,
                                           std::vector<Geom::Point3>* du = nullptr,
                                           std::vector<Geom::Point3>* dv = nullptr,
                                           std::vector<Geom::Point3>* duu = nullptr,
                                           std::vector<Geom::Point3>* dvv = nullptr,
                                           std::vector<Geom::Point3>* duv = nullptr) const override;
    Bounds2D getParametricBounds() const override;
    int classify(const Geom::Point2& uv) const override;
    Geom::Point2 projectPoint(const Geom::Point3& point, Geom::Point3* projected) const override;

    Surface* getSurface() const { return surface_; }
    const ParametricDomain& getParametricDomain() const { return parametricDomain_; }
    void rebuildParametricDomain(bool useSurfaceOrientation);
    // The parameters of the closest boundary point; "unable to project a
    // point on loops (probably a Face without loop)" without loops.
    Geom::Point2 projectOnLoops(const Geom::Point3& point, Geom::Point3* closest, Edge** edge,
                                double* edgeParameter) const;
    Geom::Point2 getEdgeUV(Edge* edge, double t) const;
    Geom::Point2 getCoEdgeUV(CoEdge* coedge, double t) const;

    // The first hit of the ray inside the face within `limit`: hits in holes
    // are skipped, at most 1,000 times and never beyond the limit.
    bool firstRayHit(const Geom::Ray& ray, double limit, double* distance, Geom::Point3* hit);

private:
    // The normal from sign-corrected derivatives, moved inwards at
    // degenerate points.
    Geom::Point3 faceNormal(const Geom::Point2& uv, Geom::Point3 du, Geom::Point3 dv) const;

    Surface* surface_ = nullptr;
    ParametricDomain parametricDomain_;
    bool surfaceNamed_ = false;
};

// Faces on a surface from loops: one face with all loops on a surface that
// is not periodic; "Not yet implemented" on a periodic one.
std::vector<Face*>& buildFacesOnSurface(std::vector<Face*>& faces, Surface* surface, const std::vector<Loop*>& loops,
                                        EdgeSplitter* splitter);

} // namespace Ormel::CAD
