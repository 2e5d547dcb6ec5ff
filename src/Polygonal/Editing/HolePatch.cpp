#include "Polygonal/Editing/HolePatch.h"

#include "Polygonal/Attributes/Patches/MaterialPatches.h"

namespace Ormel::Polygonal {

TessellationPolyFlagAttribute* createHolePatch(Tessellation* tessellation, Mtl::Material* material) {
    return new ColoredPatchAttribute("Hole", tessellation, material, 0);
}

} // namespace Ormel::Polygonal
