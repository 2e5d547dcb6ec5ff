#pragma once
// The scene below an occurrence flattened into parallel lists, one entry per
// drawable shape, with the accumulated matrix, the displayed material, the
// effective visibility and the inherited display flags already resolved.

#include "Geom/Matrix4.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Ormel::Mtl {
class Material;
}

namespace Ormel::Scene {

class Occurrence;
class Shape;

// The display flags carried down the tree (1 set, 0 cleared).
struct VisualFlags {
    std::uint8_t cuttingPlaneSensitive = 1;
    std::uint8_t scaleSensitive = 1;
    std::uint8_t explodeViewSensitive = 1;
    std::uint8_t xRaySensitive = 1;
    std::uint8_t outlined = 0;
    std::uint8_t selectionToolSensitive = 1;
    Occurrence* explodeCenter = nullptr;
    Geom::Matrix4 explodeCenterMatrix;
};

// Asked before an occurrence is entered (false skips its sub-tree) and told
// when an entered occurrence's sub-tree is done.
class PartShapeFilter {
public:
    virtual ~PartShapeFilter() = default;
    virtual bool enter(Occurrence* occurrence) = 0;
    virtual void done(Occurrence* occurrence) = 0;
};

// The output lists; entry i of every list given belongs to the same shape.
// Lists left null are neither filled nor computed.
struct PartShapeLists {
    std::vector<std::pair<Occurrence*, Shape*>> shapes;
    std::vector<Mtl::Material*>* materials = nullptr;
    std::vector<Geom::Matrix4>* matrices = nullptr;
    std::vector<std::uint8_t>* visibilities = nullptr;
    std::vector<VisualFlags>* flags = nullptr;
};

// The inherited state of the start: callers at a root pass a null
// material, the root's parent's global matrix (or the identity), visibility
// 1 and default flags.
struct PartShapeState {
    Mtl::Material* material = nullptr;
    Geom::Matrix4 matrix;
    std::uint8_t visibility = 1;
    VisualFlags flags;
};

void collectPartShapes(Occurrence* start, PartShapeLists& lists, const PartShapeState& inherited = {},
                       PartShapeFilter* filter = nullptr);

// The flags of one occurrence from its own and its ancestors' visual
// behaviours.
VisualFlags visualFlagsOf(Occurrence* occurrence);

} // namespace Ormel::Scene
