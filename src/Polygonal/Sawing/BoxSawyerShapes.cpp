#include "Polygonal/Sawing/BoxSawyer.h"

namespace Ormel::Polygonal {

Geom::AABB AABBSawyer::getBox(Geom::Matrix4& frame) const {
    frame.setIdentity();
    return box_;
}

OBBSawyer::OBBSawyer(const Geom::OBB& box, std::int32_t mode) : BoxSawyer(mode) {
    const Geom::Point3 axes[3] = {box.xAxis.normalized(), box.yAxis.normalized(), box.zAxis.normalized()};
    Geom::Matrix4 rotation;
    for (int r = 0; r < 3; ++r) {
        rotation(r, 0) = axes[r].x;
        rotation(r, 1) = axes[r].y;
        rotation(r, 2) = axes[r].z;
    }
    box_.addPoint(rotation.transformVector(box.corner));
    box_.addPoint(rotation.transformVector(box.corner + box.xAxis + box.yAxis + box.zAxis));
    frame_ = rotation.inverse();
}

Geom::AABB OBBSawyer::getBox(Geom::Matrix4& frame) const {
    frame = frame_;
    return box_;
}

} // namespace Ormel::Polygonal
