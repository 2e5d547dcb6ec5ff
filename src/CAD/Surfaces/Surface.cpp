#include "CAD/Surfaces/Surface.h"

#include "CAD/Module/OrmelCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "CAD/Topology/Edge.h"
#include "Core/Persistence/Serializer.h"

namespace Ormel::CAD {

Surface::Surface() = default;

Surface::Surface(Unregistered unregistered) : CADEntity(unregistered) {}

Surface::~Surface() {
    Core::clearLinkedList(referencers_);
}

void Surface::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<Surface, Core::Entity>::notifyDestroyed(this);
    if (!request.detach)
        Core::clearLinkedList(referencers_);
    CADEntity::destroyIfRequested(request);
}

ORMEL_CAD_IDENTITY_ONLY(Surface, CADEntity, TypeCode::Surface, "Surface")

void Surface::write(Core::Serializer& serializer) const {
    CADEntity::write(serializer);
    serializer.writeUInt64(Core::linkedListSize(referencers_));
    for (const Core::LinkedList<CADEntity*>* node = referencers_; node != nullptr; node = node->next)
        serializer.writeEntityRef(node->value);
    for (double value : rectangle_)
        serializer.writeDouble(value);
}

void Surface::read(Core::Serializer& serializer) {
    CADEntity::read(serializer);
    serializer.readEntityRefList(referencers_);
    for (double& value : rectangle_)
        serializer.readDouble(value);
}

std::vector<CADEntity*> Surface::getReferencers() const {
    Core::ThreadLock lock(entityMutex());
    return Core::linkedListValues(referencers_);
}

void Surface::addReferencer(CADEntity* referencer) {
    Core::ThreadLock lock(entityMutex());
    Core::pushLinkedList(referencers_, referencer);
    markModified();
}

void Surface::removeReferencer(CADEntity* referencer) {
    Core::ThreadLock lock(entityMutex());
    Core::removeFromLinkedList(referencers_, referencer);
    markModified();
}

Geom::Point3 Surface::evaluate(const Geom::Point2& uv, Geom::Point3* du, Geom::Point3* dv, Geom::Point3* duu,
                               Geom::Point3* dvv, Geom::Point3* duv) const {
    std::vector<Geom::Point3> vdu, vdv, vduu, vdvv, vduv;
    const std::vector<Geom::Point3> points =
        evaluateMany({uv}, du ? &vdu : nullptr, dv ? &vdv : nullptr, duu ? &vduu : nullptr, dvv ? &vdvv : nullptr,
                     duv ? &vduv : nullptr);
    const std::pair<Geom::Point3*, std::vector<Geom::Point3>*> outputs[] = {
        {du, &vdu}, {dv, &vdv}, {duu, &vduu}, {dvv, &vdvv}, {duv, &vduv}};
    for (const auto& [out, values] : outputs)
        if (out != nullptr)
            *out = values->front();
    return points.front();
}

std::vector<Geom::Point3> Surface::evaluateMany(const std::vector<Geom::Point2>& uvs, std::vector<Geom::Point3>* du,
                                                std::vector<Geom::Point3>* dv, std::vector<Geom::Point3>* duu,
                                                std::vector<Geom::Point3>* dvv,
                                                std::vector<Geom::Point3>* duv) const {
    std::vector<Geom::Point3> points(uvs.size());
    for (std::vector<Geom::Point3>* out : {du, dv, duu, dvv, duv})
        if (out != nullptr)
            out->resize(uvs.size());
    for (std::size_t i = 0; i < uvs.size(); ++i)
        points[i] = evaluate(uvs[i], du ? &(*du)[i] : nullptr, dv ? &(*dv)[i] : nullptr, duu ? &(*duu)[i] : nullptr,
                             dvv ? &(*dvv)[i] : nullptr, duv ? &(*duv)[i] : nullptr);
    return points;
}

Geom::Point2 Surface::getEdgePointParameters(const Bounds2D& bounds, Edge* edge, bool, double t, Loop*,
                                             bool) const {
    return projectPointInBounds(edge->evaluate(t), bounds, OrmelCAD::getPrecision(), nullptr);
}

} // namespace Ormel::CAD
