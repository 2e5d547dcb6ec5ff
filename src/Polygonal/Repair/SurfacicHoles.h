#pragma once
// Closing of the small holes of a surface: each boundary loop no wider than
// a diameter is filled with triangles over its own vertices, guided by the
// normals around it.

namespace Ormel::Mtl {
class Material;
}

namespace Ormel::Polygonal {

class Tessellation;

// Fills every boundary loop whose diameter (largest distance between two of
// its vertices) is at most maxDiameter; a negative maxDiameter sets no
// limit. The new triangles run the loop's edges against the polygons
// beside them. With a material, each filled loop's triangles form a new
// patch "Hole" of it; without one they join no patch. A loop that cannot be
// filled (or throws) is logged and the next one is processed; a failed loop
// gets no triangle.
void fillSurfacicHoles(Tessellation& tessellation, double maxDiameter, Mtl::Material* material);

} // namespace Ormel::Polygonal
