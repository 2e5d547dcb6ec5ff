#pragma once
// Base of every parametric surface of the CAD model: a map from parameters
// (u, v) to a 3D point with its derivatives. Faces read their surface through
// these operations; the surface kinds (plane, cylinder, NURBS, ...) build on
// it. A surface keeps the entities that point at it (faces, coedges), and
// writes that list, then its cached parameter rectangle.

#include "CAD/Entities/CADEntity.h"
#include "CAD/Surfaces/Bounds2D.h"
#include "Core/Entities/ReferenceList.h"
#include "Geom/Point2.h"
#include "Geom/Point3.h"

#include <vector>

namespace Ormel::CAD {

class Edge;
class Loop;

class Surface : public CADEntity {
public:
    Surface();
    explicit Surface(Unregistered unregistered);
    ~Surface() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;

    std::vector<CADEntity*> getReferencers() const override;
    void removeReferencer(CADEntity* referencer) override;
    void addReferencer(CADEntity* referencer);

    virtual Bounds2D getBounds() const = 0;
    virtual bool isLimited() const { return false; }
    virtual bool isClosed() const { return false; }
    virtual bool isPeriodic() const { return false; }

    // The point at (u, v) and the requested derivatives, in the order du,
    // dv, duu, dvv, duv. evaluate and evaluateMany default to each other: a
    // surface kind overrides at least one.
    virtual Geom::Point3 evaluate(const Geom::Point2& uv, Geom::Point3* du = nullptr, Geom::Point3* dv = nullptr,
                                  Geom::Point3* duu = nullptr, Geom::Point3* dvv = nullptr,
                                  Geom::Point3* duv = nullptr) const;
    virtual std::vector<Geom::Point3> evaluateMany(const std::vector<Geom::Point2>& uvs,
                                                   std::vector<Geom::Point3>* du = nullptr,
                                                   std::vector<Geom::Point3>* dv = nullptr,
                                                   std::vector<Geom::Point3>* duu = nullptr,
                                                   std::vector<Geom::Point3>* dvv = nullptr,
                                                   std::vector<Geom::Point3>* duv = nullptr) const;
    // The parameters of the surface point closest to `point` inside the
    // bounds; the point itself when asked.
    virtual Geom::Point2 projectPointInBounds(const Geom::Point3& point, const Bounds2D& bounds, double tolerance,
                                              Geom::Point3* projected) const = 0;
    // The parameter steps that move a point by at most `tolerance`.
    virtual void getParametricTolerances(double tolerance, double& tolU, double& tolV) const = 0;
    // The parameters of the point of `edge` at `t`: the default evaluates the
    // edge and projects the point within the bounds at the CAD precision.
    virtual Geom::Point2 getEdgePointParameters(const Bounds2D& bounds, Edge* edge, bool edgeOrientation, double t,
                                                Loop* loop, bool faceOrientation) const;

private:
    Core::LinkedList<CADEntity*>* referencers_ = nullptr;
    // Cached parameter rectangle: empty until a surface kind fills it.
    double rectangle_[4] = {1e12, 1e12, -1e12, -1e12};
};

} // namespace Ormel::CAD
