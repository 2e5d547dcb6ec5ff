#include "Scene/Shapes/MeshAccess.h"

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Scene/Shapes/Shape.h"

namespace Ormel::Scene {

namespace {

// Runs the end of a scope from a destructor: a failure is logged.
template <class Finish> void finishQuietly(Finish finish) {
    try {
        finish();
    } catch (const Exception& exception) {
        exception.log();
        Core::printWarning("the end of a mesh access failed\n");
    } catch (const std::exception& exception) {
        Core::printWarning("the end of a mesh access failed: %s\n", exception.what());
    }
}

} // namespace

StaticMeshAccess::StaticMeshAccess(TessellatedShape* shape) : shape_(shape) {
    Polygonal::Mesh* mesh = shape != nullptr ? shape->getMesh() : nullptr;
    if (mesh == nullptr)
        return;
    mesh_ = dynamic_cast<Polygonal::StaticMesh*>(mesh);
    if (mesh_ == nullptr)
        throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
    mesh_->resetChanged();
}

StaticMeshAccess::~StaticMeshAccess() {
    if (!finished_)
        finishQuietly([this] { finish(); });
}

Polygonal::StaticMesh* StaticMeshAccess::getStaticMesh() const {
    return mesh_;
}

void StaticMeshAccess::finish() {
    if (finished_)
        return;
    finished_ = true;
    if (mesh_ == nullptr || !mesh_->isChanged() || shape_->getMesh() != mesh_)
        return;
    mesh_->resetChanged();
    shape_->setMesh(mesh_);
}

DynamicMeshProvider::DynamicMeshProvider(TessellatedShape* shape, bool, bool)
    : shape_(shape), mesh_(shape != nullptr ? shape->getMesh() : nullptr) {
    if (mesh_ != nullptr && mesh_->isStatic())
        throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
}

DynamicMeshProvider::~DynamicMeshProvider() {
    if (!finished_)
        finishQuietly([this] { finish(); });
}

Polygonal::Mesh* DynamicMeshProvider::getMesh() const {
    return tessellation_ != nullptr ? static_cast<Polygonal::Mesh*>(tessellation_) : mesh_;
}

void DynamicMeshProvider::finish() {
    finished_ = true;
    // Only a converted mesh goes back; a tessellation was edited in place.
    if (tessellation_ == nullptr)
        return;
    if (changed_)
        shape_->geometryChanged();
}

void DynamicMeshProvider::handleMessage(Core::Emitter*, Core::Emitter::IMessage*) {
    changed_ = true;
}

} // namespace Ormel::Scene
