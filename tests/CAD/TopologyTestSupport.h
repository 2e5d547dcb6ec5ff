#pragma once
// The doubles the topology tests build on: the plane z = 0 with (u, v) =
// (x, y), and straight segments between points. A session fixture makes the
// CAD module able to read the plane back from a project file (under the
// spare code 3041), and helpers build square faces, shells and bodies.

#include "CADTestSupport.h"

#include "CAD/Curves/Analytic/LineCurves.h"
#include "CAD/Module/TypeCodes.h"
#include "CAD/Surfaces/Surface.h"
#include "CAD/Topology/Body.h"
#include "CAD/Topology/CoEdge.h"
#include "CAD/Topology/Edge.h"
#include "CAD/Topology/Face.h"
#include "CAD/Topology/Loop.h"
#include "CAD/Topology/Model.h"
#include "CAD/Topology/Shell.h"
#include "CAD/Topology/Vertex.h"
#include "Core/Entities/CloneMap.h"
#include "Core/Persistence/Serializer.h"
#include "Geom/Ray.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Ormel::CAD::Testing {

inline constexpr std::int32_t planeDoubleCode = 3041;

class PlaneDouble : public Surface {
public:
    PlaneDouble() = default;
    explicit PlaneDouble(Unregistered unregistered) : Surface(unregistered) {}

    std::int32_t getTypeId() const override { return planeDoubleCode; }
    std::string getTypeName() const override { return "PlaneDouble"; }
    bool isKindOf(std::int32_t code) const override { return code == planeDoubleCode || Surface::isKindOf(code); }
    Core::Entity* clone(Core::CloneMap&) const override { return new PlaneDouble; }
    Geom::AABB computeAABB() const override { return {}; }

    Bounds2D getBounds() const override { return {{-1e12, 1e12}, {-1e12, 1e12}}; }
    Geom::Point3 evaluate(const Geom::Point2& uv, Geom::Point3* du, Geom::Point3* dv, Geom::Point3* duu,
                          Geom::Point3* dvv, Geom::Point3* duv) const override {
        if (du != nullptr)
            *du = {1, 0, 0};
        if (dv != nullptr)
            *dv = {0, 1, 0};
        for (Geom::Point3* zero : {duu, dvv, duv})
            if (zero != nullptr)
                *zero = {0, 0, 0};
        return {uv.x, uv.y, 0};
    }
    Geom::Point2 projectPointInBounds(const Geom::Point3& point, const Bounds2D& bounds, double,
                                      Geom::Point3* projected) const override {
        const Geom::Point2 uv{std::clamp(point.x, bounds.u.min, bounds.u.max),
                              std::clamp(point.y, bounds.v.min, bounds.v.max)};
        if (projected != nullptr)
            *projected = {uv.x, uv.y, 0};
        return uv;
    }
    void getParametricTolerances(double tolerance, double& tolU, double& tolV) const override {
        tolU = tolerance;
        tolV = tolerance;
    }
    bool intersectRay(const Geom::Ray& ray, double* t, double, Geom::Point3* params) override {
        if (std::fabs(ray.direction.z) < 1e-15)
            return false;
        const double at = -ray.origin.z / ray.direction.z;
        if (at < 0)
            return false;
        const Geom::Point3 hit = ray.pointAt(at);
        if (t != nullptr)
            *t = at;
        if (params != nullptr)
            *params = {hit.x, hit.y, 0};
        return true;
    }
};

// A session that can read the plane double back.
class TopologySession : public CADSession {
protected:
    void SetUp() override {
        CADSession::SetUp();
        module->registerEntityMaker(planeDoubleCode, [] { return new PlaneDouble(Core::Entity::Unregistered{}); });
        plane = new PlaneDouble;
        // Faces come and go; the plane stays for the whole test.
        plane->addPreventDestroy();
    }
    void TearDown() override {
        CADSession::TearDown();
        module->registerEntityMaker(planeDoubleCode, nullptr);
    }

    // A straight edge from a to b (new vertices where none are given).
    static Edge* segment(Vertex* a, Vertex* b) {
        auto* line = new SegmentCurve(a->getPosition(), b->getPosition());
        return new Edge(line, line->getBounds(), a, b, nullptr);
    }

    // A closed polygon loop through the vertices, each edge made here or
    // taken from `edges` when given (with its orientation found).
    static Loop* polygonLoop(const std::vector<Vertex*>& corners, std::vector<Edge*>* made = nullptr) {
        std::vector<CoEdge*> coedges;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            Edge* edge = segment(corners[i], corners[(i + 1) % corners.size()]);
            if (made != nullptr)
                made->push_back(edge);
            coedges.push_back(new CoEdge(edge, true));
        }
        return new Loop(coedges);
    }

    static std::vector<Vertex*> square(double x, double y, double size, bool counterClockwise = true) {
        std::vector<Vertex*> corners{new Vertex({x, y, 0}), new Vertex({x + size, y, 0}),
                                     new Vertex({x + size, y + size, 0}), new Vertex({x, y + size, 0})};
        if (!counterClockwise)
            std::reverse(corners.begin(), corners.end());
        return corners;
    }

    // A square face [x, x + size] x [y, y + size] on the plane.
    Face* squareFace(double x, double y, double size) {
        return new Face(plane, {polygonLoop(square(x, y, size))}, true, true);
    }

    PlaneDouble* plane = nullptr;
};

} // namespace Ormel::CAD::Testing
