#include "CAD/Module/EntityFactory.h"

#include "CAD/BSpline/NURBSCurve.h"
#include "CAD/Curves/Analytic/CircleCurves.h"
#include "CAD/Curves/Analytic/LineCurves.h"
#include "CAD/Curves/Analytic/OpenConics.h"
#include "CAD/Curves/BoundedCurve.h"
#include "CAD/Module/TypeCodes.h"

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
    default:
        // Abstract kinds and the classes not built yet.
        return nullptr;
    }
}

} // namespace Ormel::CAD
