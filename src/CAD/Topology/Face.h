#pragma once
// The bounded piece of one surface: a domain whose loops are closed chains
// of coedges on that surface. It keeps the image of its loops in the
// surface's parameter plane and answers containment, projection and
// evaluation with its orientation applied.

#include "CAD/Topology/Domain.h"
#include "CAD/Surfaces/Surface.h"
#include "CAD/Topology/ParametricDomain.h"
#include "Geom/Ray.h"

#include <vector>

namespace Ormel::CAD {

class EdgeSplitter;
class SurfacicCurve;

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

    // Sampling, with the face's orientation applied. Grids hold rows over the
    // u values and columns over the v values (element (i, j) at i * vCount + j).
    Surface::PointGrid evaluateGrid(const Surface::ParameterLists& parameters,
                                    Surface::PointGrid* normals = nullptr, Surface::PointGrid* du = nullptr,
                                    Surface::PointGrid* dv = nullptr, Surface::PointGrid* duu = nullptr,
                                    Surface::PointGrid* dvv = nullptr, Surface::PointGrid* duv = nullptr) const;
    // The line u = value (direction 0, parameter v) or v = value (direction
    // 1, parameter u) across the parametric bounds, not clipped by the loops:
    // a new curve on the surface that the caller owns.
    SurfacicCurve* createIsoCurve(int direction, double value) const;
    // The display wireframe: uLineCount lines of constant u and vLineCount of
    // constant v at equal steps inside the bounds, clipped by the loops (a
    // line crossing them an odd number of times is left out), then every edge
    // of the loops once (an edge shared with a loop listed before this one on
    // the edge is drawn with that loop). Normals, when asked, run parallel.
    void isoLines(double maxSag, int uLineCount, int vLineCount, std::vector<std::vector<Geom::Point3>>* polylines,
                  std::vector<std::vector<Geom::Point3>>* normals) const;
    // uCount values from umin to umax and vCount from vmin to vmax, ends
    // included, and the surface points of the grid when asked (points outside
    // the loops stay).
    void uniformGrid(int uCount, int vCount, Surface::ParameterLists& parameters, Surface::PointGrid* points) const;
    // The uniform grid flattened v-major: for each v, each u.
    void sampleGrid(int uCount, int vCount, std::vector<Geom::Point2>& uvs, std::vector<Geom::Point3>* points) const;
    // True when the edge runs along one iso line of the face: its inner
    // samples keep u within tolU or v within tolV, but not both.
    bool isEdgeIsoParametric(Edge* edge, double tolU, double tolV, bool* constantU, bool* constantV, double* u,
                             double* v) const;
    // The surface's critical parameters within the face's bounds.
    Surface::ParameterLists getCriticalParameters() const;

    // The surface's ray hit, when it lies on the face (not classified outside).
    bool intersectRay(const Geom::Ray& ray, double* t, double tolerance, Geom::Point3* params) override;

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
