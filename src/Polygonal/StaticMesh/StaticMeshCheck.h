#pragma once
// The rules every static mesh keeps, checked where a mesh comes from outside
// (a stream, a conversion): vertex indices inside their arrays, per-vertex
// arrays empty or one entry per vertex, material ranges and line runs inside
// their arrays, consistent UV channel tables, vertexMerged naming an earlier
// or the same vertex, joint indices below the joint count.

#include <cstdint>
#include <string>

namespace Ormel::Polygonal {

class StaticMesh;

// The first rule broken, as "<field>: <what>", or "" for a sound mesh.
std::string findStaticMeshFault(const StaticMesh& mesh);

// ExceptionPolygonal "invalid static mesh: <field>: <what>" on the first
// rule broken.
void checkStaticMesh(const StaticMesh& mesh);

// The number of vertices that represent themselves in vertexMerged (all of
// them when it is empty).
std::int32_t countMergedVertices(const StaticMesh& mesh);

} // namespace Ormel::Polygonal
