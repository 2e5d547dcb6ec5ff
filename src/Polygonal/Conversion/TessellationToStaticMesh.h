#pragma once
// The conversion of an editable mesh to the compact form lives in
// StaticMesh::fromTessellation and StaticMesh::createFromTessellation
// (declared with the static mesh); this header names the way from the
// tessellation's side.

#include "Polygonal/StaticMesh/StaticMesh.h"

namespace Ormel::Polygonal {

class Tessellation;

// A new compact mesh with the tessellation's content; the caller owns it.
StaticMesh* toStaticMesh(Tessellation& tessellation);

} // namespace Ormel::Polygonal
