#pragma once
// One glTF mesh from a stored mesh placed by its part's transform.

#include "Geom/Matrix4.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::Mtl {
class Material;
}
namespace Ormel::Polygonal {
class IJoint;
class StaticMesh;
} // namespace Ormel::Polygonal

namespace Ormel::IO {

class GLTFDocument;

// What a skinned mesh needs of its skin: its joints (each once, in the order
// of JOINTS_0's indices) and their inverse bind matrices (identity where
// the mesh has none).
struct GLTFMeshSkin {
    std::vector<Polygonal::IJoint*> joints;
    std::vector<Geom::Matrix4> inverseBinds;
};

// Writes the mesh item and its accessors; returns its index, or -1 when the
// mesh has nothing to draw. The part transform is applied to the data
// (positions by it, normals by its inverse transpose, tangents by its linear
// part, with the winding and the tangent sign turned under a mirror). With an
// occurrence material every triangle goes into one primitive of that
// material; without, one primitive per material range and one without
// material for the triangles outside every range. Lines and points follow as
// primitives of their own. A skinned mesh gets JOINTS_0 (exact indices, below
// the joint count) and WEIGHTS_0 (summing to 1), and fills `skin`. `where`
// names the occurrence in error messages.
std::int32_t writeGLTFMesh(GLTFDocument& document, const Polygonal::StaticMesh& mesh,
                           const Geom::Matrix4& partTransform, Mtl::Material* occurrenceMaterial,
                           const std::string& name, const std::string& where, GLTFMeshSkin& skin);

} // namespace Ormel::IO
