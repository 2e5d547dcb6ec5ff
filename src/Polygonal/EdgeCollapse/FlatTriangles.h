#pragma once
// Removal of flat triangles before a decimation.

namespace Ormel::Polygonal {

class Tessellation;

// Every triangle one of whose corners lies within the tolerance of its
// opposite edge disappears: the corner (the nearest one) merges into the
// nearer end of that edge when its projection lies within the tolerance of
// it, else into a vertex split into the edge at the projection.
void removeFlatTriangles(Tessellation& tessellation, double tolerance);

} // namespace Ormel::Polygonal
