// The static-mesh path of the exploder.

#include "Polygonal/Explosion/MeshExploder.h"

#include "Polygonal/ExceptionPolygonal.h"

namespace Ormel::Polygonal {

void MeshExploder::explodeStaticMesh(std::vector<Mesh*>&, std::vector<Mtl::Material*>&) {
    throw ExceptionPolygonal("Not yet implemented", "", "", 0);
}

} // namespace Ormel::Polygonal
