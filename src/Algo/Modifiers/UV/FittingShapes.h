#pragma once
// The shapes fitted to a selection that the UV projections are placed by:
// the fitting box of a set of occurrences, the cylinder and sphere around a
// box, the cube around a box, and the proposed shapes that a script may
// edit and pass back to the projections.

#include "Geom/AABB.h"
#include "Geom/Affine.h"
#include "Geom/OBB.h"

#include <string>
#include <vector>

namespace Ormel::Scene {
class Occurrence;
}

namespace Ormel::Algo {

// The oriented box of the box itself (corner low, edges along the axes).
Geom::OBB orientedBoxOf(const Geom::AABB& box);

// With useAABB, the union of the occurrences' world boxes. Otherwise, for a
// single occurrence, its part's box placed by the occurrence's global matrix
// (identity without parent; the all-zero box without a part shape); for
// several, the principal-axes box of the corners of each occurrence's box
// placed by its parent's global matrix (empty ones left out).
Geom::OBB computeFittingBox(const std::vector<Scene::Occurrence*>& occurrences, bool useAABB);

// The frame of the unit cylinder around the box: z along the longest edge
// (ties to the earlier) over its full length from the centre of one end, x
// and y of half the cross-section's diagonal.
Geom::Affine fittingCylinderOfBox(const Geom::OBB& box);
// The frame of the unit sphere around the box: the box centre, z along the
// longest edge, every axis of half the box diagonal.
Geom::Affine fittingSphereOfBox(const Geom::OBB& box);

// The cube centred on the box whose side is the box's longest extent (ties
// to the earlier axis). An empty box gives an empty cube.
Geom::AABB cubicBoxOf(const Geom::AABB& box);

// The proposals: "[" frame ", " sizes "]", sizes printed "%lf" and
// separated by ", ". Frames have unit axes, so that the sizes alone carry
// the shape's extent.
// Box and plane: the box centre and unit edge directions; half of each edge
// length (three for the box, the first two for the plane).
std::string proposedBoxText(const Geom::OBB& box);
std::string proposedPlaneText(const Geom::OBB& box);
// The fitting cylinder with unit axes; its radius, then its length.
std::string proposedCylinderText(const Geom::OBB& box);
// The fitting sphere with unit axes; its radius.
std::string proposedSphereText(const Geom::OBB& box);

} // namespace Ormel::Algo
