#include "Algo/Modifiers/Repair/MeshCleanupModifiers.h"

#include "Polygonal/Mesh/Mesh.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Algo {

void FreeVerticesDestructor::processMesh(Polygonal::Mesh* mesh, Info&) {
    mesh->removeFreeVertices();
}

void LinesDestructor::processMesh(Polygonal::Mesh* mesh, Info&) {
    mesh->removeFreeEdges();
}

void PolygonsDestructor::processMesh(Polygonal::Mesh* mesh, Info&) {
    mesh->removePolygons();
}

void InvertOrientModifier::processStaticMesh(Polygonal::StaticMesh* mesh, Info&) {
    mesh->invertOrientation();
}

void FlagsCheckerModifier::processMesh(Polygonal::Tessellation* tessellation, Info&) {
    if (!flagsFound_.load() && tessellation->checkFlags())
        flagsFound_.store(true);
}

} // namespace Ormel::Algo
