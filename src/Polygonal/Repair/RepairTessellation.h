#pragma once
// The mesh repair: a fixed sequence of clean-up steps that turns a polygon
// soup or an unclean mesh into a connected, de-duplicated, optionally
// manifold and consistently oriented one.

namespace Ormel::Polygonal {

class Tessellation;

// Repeated polygons go, vertices are merged and boundaries sewn at a tenth
// of the tolerance and then at the full tolerance (mesh units), repeated
// polygons go again; then, as asked, non-manifold edges and vertices are
// cracked and the polygons oriented outwards. Exceptions of a step leave
// at once, the steps before keeping their changes.
void repairTessellation(Tessellation& tessellation, double tolerance, bool crack, bool orient);

} // namespace Ormel::Polygonal
