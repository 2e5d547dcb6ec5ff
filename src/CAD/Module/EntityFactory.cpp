#include "CAD/Module/EntityFactory.h"

#include "CAD/BSpline/NURBSCurve.h"
#include "CAD/Curves/Analytic/CircleCurves.h"
#include "CAD/Curves/Analytic/LineCurves.h"
#include "CAD/Curves/Analytic/OpenConics.h"
#include "CAD/Curves/BoundedCurve.h"
#include "CAD/Curves/CompositeCurve.h"
#include "CAD/Curves/PolylineCurve.h"
#include "CAD/Curves/SurfacicCurve.h"
#include "CAD/Module/TypeCodes.h"
#include "CAD/Surfaces/ConeSurface.h"
#include "CAD/Surfaces/CylinderSurface.h"
#include "CAD/Surfaces/NURBSSurface.h"
#include "CAD/Surfaces/PlaneSurface.h"
#include "CAD/Topology/Body.h"
#include "CAD/Topology/CoEdge.h"
#include "CAD/Topology/Edge.h"
#include "CAD/Topology/Face.h"
#include "CAD/Topology/Loop.h"
#include "CAD/Topology/Model.h"
#include "CAD/Topology/Shell.h"
#include "CAD/Topology/Vertex.h"

namespace Ormel::CAD {

Core::Entity* createCADEntity(std::int32_t typeCode) {
    const Core::Entity::Unregistered unregistered;
    switch (typeCode) {
    case TypeCode::NURBSCurve:
        return new NURBSCurve(unregistered);
    case TypeCode::LineCurve:
        return new LineCurve(unregistered);
    case TypeCode::SegmentCurve:
        return new SegmentCurve(unregistered);
    case TypeCode::BoundedCurve:
        return new BoundedCurve(unregistered);
    case TypeCode::BezierCurve:
        return new BezierCurve(unregistered);
    case TypeCode::CircleCurve:
        return new CircleCurve(unregistered);
    case TypeCode::EllipseCurve:
        return new EllipseCurve(unregistered);
    case TypeCode::ParabolaCurve:
        return new ParabolaCurve(unregistered);
    case TypeCode::HyperbolaCurve:
        return new HyperbolaCurve(unregistered);
    case TypeCode::PolylineCurve:
        return new PolylineCurve(unregistered);
    case TypeCode::CompositeCurve:
        return new CompositeCurve(unregistered);
    case TypeCode::SurfacicCurve:
        return new SurfacicCurve(unregistered);
    case TypeCode::NURBSSurface:
        return new NURBSSurface(unregistered);
    case TypeCode::BezierSurface:
        return new BezierSurface(unregistered);
    case TypeCode::PlaneSurface:
        return new PlaneSurface(unregistered);
    case TypeCode::CylinderSurface:
        return new CylinderSurface(unregistered);
    case TypeCode::ConeSurface:
        return new ConeSurface(unregistered);
    case TypeCode::Model:
        return new Model(unregistered);
    case TypeCode::Vertex:
        return new Vertex(unregistered);
    case TypeCode::Loop:
        return new Loop(unregistered);
    case TypeCode::Edge:
        return new Edge(unregistered);
    case TypeCode::Face:
        return new Face(unregistered);
    case TypeCode::ClosedShell:
        return new ClosedShell(unregistered);
    case TypeCode::OpenShell:
        return new OpenShell(unregistered);
    case TypeCode::Body:
        return new Body(unregistered);
    case TypeCode::CoEdge:
        return new CoEdge(unregistered);
    default:
        // Abstract kinds, and the classes not built here: their own code
        // registers a maker with the module (OrmelCAD::registerEntityMaker).
        return nullptr;
    }
}

} // namespace Ormel::CAD
