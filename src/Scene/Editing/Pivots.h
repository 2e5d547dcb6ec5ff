#pragma once
// Changing frames without moving what the user sees: pushing transforms down
// into children and geometry, baking mirrors into meshes, and moving the
// pivot (the local frame) of an occurrence.

#include "Geom/Matrix4.h"

namespace Ormel::Scene {

class Occurrence;

// Pushes the transform of `occurrence` (and, when recursive, of its whole
// sub-tree) into the components' transformables, expressed through `reset`;
// shared or animated occurrences only take `accumulated` on the left.
void resetTransform(Occurrence* occurrence, const Geom::Matrix4& reset, bool moveComponents, bool recursive,
                    const Geom::Matrix4& accumulated);
// Pre-order: a part occurrence whose transform mirrors gets it applied to its
// tessellated mesh and an identity transform.
void removeSymmetryMatrices(Occurrence* occurrence);
// `pivot` becomes the occurrence's local transform; its children and
// component transforms are compensated, for every instance of its final
// prototype alike.
void setPivot(Occurrence* occurrence, const Geom::Matrix4& pivot);
// Keeps the frame's axes and puts its origin at the centre of the
// occurrence's box.
void movePivotToBoxCentre(Occurrence* occurrence);

} // namespace Ormel::Scene
