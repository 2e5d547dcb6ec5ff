#pragma once
// The patch that the triangles closing a hole join when the hole's border
// lies in no single patch.

namespace Ormel::Mtl {
class Material;
}

namespace Ormel::Polygonal {

class Tessellation;
class TessellationPolyFlagAttribute;

// A new coloured patch "Hole" (external identifier 0) with the material (or
// none) on the tessellation.
TessellationPolyFlagAttribute* createHolePatch(Tessellation* tessellation, Mtl::Material* material);

} // namespace Ormel::Polygonal
