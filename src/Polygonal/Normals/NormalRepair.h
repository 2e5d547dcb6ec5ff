#pragma once
// Two repairs of the normals a mesh already carries, on the compact form
// (one normal per vertex, shared by its polygons) or on the editable form
// (one normal per polygon corner). A mesh without normals is left alone.

namespace Ormel::Polygonal {

class Mesh;

// Negates every normal that points away from its polygon (a negative dot
// product with the polygon's normal). On the compact form the polygons are
// visited triangles first, then quadrangles, and a vertex shared by
// polygons facing opposite ways follows the last one visited.
void orientNormals(Mesh* mesh);

// Replaces every normal shorter than 0.1 by the normal of its polygon. On
// the compact form the first polygon (triangles first) that reaches such a
// vertex sets it.
void repairNullNormals(Mesh* mesh);

} // namespace Ormel::Polygonal
