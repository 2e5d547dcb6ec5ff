#pragma once
// The rules a mesh definition must keep before a mesh is made from it (the
// rules every static mesh keeps): per-vertex lists empty or one entry per
// vertex, one UV list per channel, channels distinct and within 0-1023,
// triangle, quadrangle and line indices inside their arrays, material
// ranges inside the polygon counts, vertexMerged naming an earlier or the
// same vertex, one colour per point, one inverse bind matrix per joint, and
// joint indices below the joint count when there are joints.

#include "Glue/PolygonalI.h"

#include <string>

namespace Ormel::PolygonalI {

// The first rule broken, as "<field>[<index>]: <what>", or "" when none is.
std::string findMeshDefinitionFault(const MeshDefinition& definition);

// ExceptionPolygonal "invalid mesh definition: <fault>" on the first rule
// broken.
void checkMeshDefinition(const MeshDefinition& definition);

} // namespace Ormel::PolygonalI
