#include "Polygonal/Explosion/MeshExploder.h"

#include "Polygonal/Mesh/Mesh.h"

namespace Ormel::Polygonal {

void MeshExploder::explode(std::vector<Mesh*>& meshes, std::vector<Mtl::Material*>& materials) {
    if (mesh_.isStatic())
        explodeStaticMesh(meshes, materials);
    else
        explodeTessellation(meshes, materials);
}

} // namespace Ormel::Polygonal
