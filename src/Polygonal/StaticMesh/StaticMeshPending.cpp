// Operations of StaticMesh that belong to the editing layer (removals,
// regrouping by material, orientation) and are not built yet.

#include "Core/Exception.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

namespace Ormel::Polygonal {

namespace {
[[noreturn]] void notYetImplemented() {
    throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
}
} // namespace

void StaticMesh::invertOrientation() {
    notYetImplemented();
}

void StaticMesh::removeFreeVertices() {
    notYetImplemented();
}

void StaticMesh::removeFreeEdges() {
    notYetImplemented();
}

void StaticMesh::removePolygons() {
    notYetImplemented();
}

void StaticMesh::setMaterial(Mtl::Material*) {
    notYetImplemented();
}

void StaticMesh::removeAttribute(std::int32_t) {
    notYetImplemented();
}

} // namespace Ormel::Polygonal
