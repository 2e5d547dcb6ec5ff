#pragma once
// Sawing along the six faces of a box that is axis-aligned in a frame of
// its own: the world-aligned box of AABBSawyer or the oriented box of
// OBBSawyer.

#include "Geom/AABB.h"
#include "Geom/OBB.h"
#include "Polygonal/Sawing/Sawyer.h"

namespace Ormel::Polygonal {

class BoxSawyer : public Sawyer {
public:
    // Polygons pierced by the box's edges and edges crossing its faces are
    // split on the box surface; what lies in the box is marked. Snapping and
    // near-duplicate tolerances grow with the magnitude of the coordinates,
    // and each original edge is split a bounded number of times.
    // ExceptionNotYetImplemented "Not yet implemented" for a polygon that is
    // neither a triangle nor a quadrangle.
    void cut() override;
    std::int32_t classify(Mesh& mesh, const Geom::Matrix4& transform) override;
    // The box in its frame, and the frame (box frame to world).
    virtual Geom::AABB getBox(Geom::Matrix4& frame) const = 0;

    // Splits of the pieces of one original edge in the face-crossing phase.
    static constexpr int maxSplitsPerEdge = 16;

protected:
    explicit BoxSawyer(std::int32_t mode) : Sawyer(mode) {}
};

class AABBSawyer : public BoxSawyer {
public:
    AABBSawyer(const Geom::AABB& box, std::int32_t mode) : BoxSawyer(mode), box_(box) {}
    Geom::AABB getBox(Geom::Matrix4& frame) const override;

private:
    Geom::AABB box_;
};

class OBBSawyer : public BoxSawyer {
public:
    // The box in the frame of the OBB's normalised axes.
    OBBSawyer(const Geom::OBB& box, std::int32_t mode);
    Geom::AABB getBox(Geom::Matrix4& frame) const override;

private:
    Geom::AABB box_;
    Geom::Matrix4 frame_;
};

} // namespace Ormel::Polygonal
