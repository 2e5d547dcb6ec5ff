#pragma once
// One glTF mesh from a stored mesh placed by its part's transform.

#include <cstdint>
#include <string>

namespace Ormel::Geom {
class Matrix4;
}
namespace Ormel::Mtl {
class Material;
}
namespace Ormel::Polygonal {
class StaticMesh;
}

namespace Ormel::IO {

class GLTFDocument;

// Writes the mesh item and its accessors; returns its index, or -1 when the
// mesh has nothing to draw. The part transform is applied to the data
// (positions by it, normals by its inverse transpose, tangents by its linear
// part, with the winding and the tangent sign turned under a mirror). With an
// occurrence material every triangle goes into one primitive of that
// material; without, one primitive per material range and one without
// material for the triangles outside every range. Lines and points follow as
// primitives of their own. `where` names the occurrence in error messages.
std::int32_t writeGLTFMesh(GLTFDocument& document, const Polygonal::StaticMesh& mesh,
                           const Geom::Matrix4& partTransform, Mtl::Material* occurrenceMaterial,
                           const std::string& name, const std::string& where);

} // namespace Ormel::IO
