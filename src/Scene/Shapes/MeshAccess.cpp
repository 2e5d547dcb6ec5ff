#include "Scene/Shapes/MeshAccess.h"

#include "Core/Exception.h"
#include "Core/Undo/UndoRedoManager.h"
#include "Core/Logging/Log.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Scene/Shapes/Shape.h"

#include <utility>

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
    if (mesh->isStatic()) {
        mesh_ = static_cast<Polygonal::StaticMesh*>(mesh);
        mesh_->resetChanged();
        return;
    }
    temporary_ = Polygonal::StaticMesh::createFromTessellation(mesh);
    temporary_->resetChanged();
}

StaticMeshAccess::~StaticMeshAccess() {
    if (!finished_)
        finishQuietly([this] { finish(); });
}

Polygonal::StaticMesh* StaticMeshAccess::getStaticMesh() const {
    return temporary_ != nullptr ? temporary_ : mesh_;
}

void StaticMeshAccess::finish() {
    if (finished_)
        return;
    finished_ = true;
    if (temporary_ != nullptr) {
        Polygonal::StaticMesh* temporary = std::exchange(temporary_, nullptr);
        try {
            if (temporary->isChanged()) {
                Polygonal::Tessellation* replacement = temporary->toTessellation(false);
                Polygonal::Mesh* old = shape_->getMesh();
                shape_->setMesh(nullptr);
                if (old != nullptr)
                    old->destroyIfRequested(Core::Entity::deletion);
                shape_->setMesh(replacement);
            }
        } catch (...) {
            temporary->destroyIfRequested(Core::Entity::deletion);
            throw;
        }
        temporary->destroyIfRequested(Core::Entity::deletion);
        return;
    }
    if (mesh_ == nullptr || !mesh_->isChanged() || shape_->getMesh() != mesh_)
        return;
    mesh_->resetChanged();
    shape_->setMesh(mesh_);
}

DynamicMeshProvider::DynamicMeshProvider(TessellatedShape* shape, bool keepUndoActive, bool withIndexMapping)
    : shape_(shape), mesh_(shape != nullptr ? shape->getMesh() : nullptr) {
    if (mesh_ == nullptr || !mesh_->isStatic())
        return;
    Core::UndoRedoManager::pushThreadDisable();
    try {
        tessellation_ = static_cast<Polygonal::StaticMesh*>(mesh_)->toTessellation(withIndexMapping);
        tessellation_->attach(this);
    } catch (...) {
        if (tessellation_ != nullptr)
            tessellation_->destroyIfRequested(Core::Entity::deletion);
        tessellation_ = nullptr;
        Core::UndoRedoManager::popThreadDisable();
        throw;
    }
    if (keepUndoActive)
        Core::UndoRedoManager::popThreadDisable();
    else
        keepUndoSuspended_ = true;
}

DynamicMeshProvider::~DynamicMeshProvider() {
    if (!finished_)
        finishQuietly([this] { finish(); });
}

Polygonal::Mesh* DynamicMeshProvider::getMesh() const {
    return tessellation_ != nullptr ? static_cast<Polygonal::Mesh*>(tessellation_) : mesh_;
}

void DynamicMeshProvider::finish() {
    if (finished_)
        return;
    finished_ = true;
    // Only a converted mesh goes back; a tessellation was edited in place.
    if (tessellation_ == nullptr)
        return;
    if (std::exchange(keepUndoSuspended_, false))
        Core::UndoRedoManager::popThreadDisable();
    Polygonal::Tessellation* tessellation = std::exchange(tessellation_, nullptr);
    // The tessellation goes whether or not the refill succeeds; a failed
    // refill leaves the static mesh as it was.
    auto dropTessellation = [this, tessellation] {
        Core::UndoRedoManager::ThreadDisabler noUndo;
        tessellation->detach(this, false);
        tessellation->destroyIfRequested(Core::Entity::deletion);
    };
    try {
        static_cast<Polygonal::StaticMesh*>(mesh_)->fromTessellation(*tessellation);
    } catch (...) {
        dropTessellation();
        throw;
    }
    dropTessellation();
    if (changed_)
        shape_->geometryChanged();
}

void DynamicMeshProvider::handleMessage(Core::Emitter*, Core::Emitter::IMessage*) {
    changed_ = true;
}

} // namespace Ormel::Scene
