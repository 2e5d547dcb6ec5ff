#include "Scene/Destroyers/SelectionDestroyer.h"

#include "Core/Events/Progress.h"
#include "Core/Exception.h"
#include "Core/Threads/Parallel.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Scene/Destroyers/OccurrencesDestroyer.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Shapes/MeshAccess.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Traversal/PartShapes.h"
#include "Scene/Tree/Occurrence.h"

#include <memory>
#include <set>

namespace Ormel::Scene {

namespace {

Selection& selectionOrScene(Selection* selection) {
    return selection != nullptr ? *selection : OrmelScene::instance()->getSelection();
}

// Inverts one mesh. The access around it, and the change it reports, stay
// with the inverter's thread, which holds the scene write lock: a job never
// waits for the scene lock.
class InverseMeshJob : public Core::Parallel::CallBack {
public:
    explicit InverseMeshJob(Polygonal::Mesh* mesh) : mesh_(mesh) {}
    void run() override { mesh_->invertOrientation(); }

private:
    Polygonal::Mesh* mesh_;
};

} // namespace

// ------------------------------------------------ destroyer

SelectionDestroyer::SelectionDestroyer(Selection* selection) : selection_(&selectionOrScene(selection)) {
    selection_->getEntries(items_);
    for (std::size_t i = 0; i < items_.size(); ++i)
        watch(items_[i].occurrence, static_cast<std::int32_t>(i));
}

void SelectionDestroyer::run() {
    SceneWriteLock lock;
    selection_->clear();
    Core::Progress progress(static_cast<std::int32_t>(items_.size()), "Destroy selection");
    for (std::size_t i = 0; i < items_.size(); ++i) {
        setCurrentIndex(static_cast<std::int32_t>(i));
        if (items_[i].occurrence == nullptr)
            continue;
        if (items_[i].subSelection != nullptr) {
            items_[i].occurrence->detachBranchFromPrototypes(true);
            if (Occurrence* occurrence = items_[i].occurrence)
                items_[i].subSelection->destroySelected(occurrence);
        } else {
            destroyOccurrenceKeepingInstances(items_[i].occurrence);
        }
        progress.advance();
    }
}

// ------------------------------------------------ inverter

SelectionOrientationInverter::SelectionOrientationInverter(Selection* selection) {
    selectionOrScene(selection).getEntries(items_);
    if (items_.empty())
        items_.emplace_back(OrmelScene::instance()->getRoot());
}

void SelectionOrientationInverter::run() {
    SceneWriteLock lock;
    Core::Progress progress(2, "Invert selection");
    std::set<TessellatedShape*, Core::EntityIdLess> shapes;
    {
        Core::Progress components(static_cast<std::int32_t>(items_.size()), "Invert component selection");
        for (const Selectioned& item : items_) {
            if (item.occurrence == nullptr)
                continue;
            if (item.subSelection != nullptr) {
                item.subSelection->invertSelected(item.occurrence);
            } else {
                PartShapeLists lists;
                collectPartShapes(item.occurrence, lists);
                for (const auto& entry : lists.shapes)
                    if (TessellatedShape* shape = asTessellatedShape(entry.second))
                        shapes.insert(shape);
            }
            components.advance();
        }
    }
    std::vector<std::unique_ptr<StaticMeshAccess>> accesses;
    std::vector<Polygonal::Mesh*> meshes;
    for (TessellatedShape* shape : shapes) {
        Polygonal::Mesh* mesh = shape->getMesh();
        if (mesh == nullptr)
            continue;
        if (mesh->isStatic())
            accesses.push_back(std::make_unique<StaticMeshAccess>(shape));
        // Held until the jobs are done: their changes are reported here.
        mesh->lockChanges();
        meshes.push_back(mesh);
    }
    {
        struct UnlockMeshes {
            std::vector<Polygonal::Mesh*>& meshes;
            ~UnlockMeshes() {
                for (Polygonal::Mesh* mesh : meshes)
                    mesh->unlockChanges();
            }
        } unlock{meshes};
        Core::Parallel group;
        group.deleteJobsWhenDone = true;
        group.startProgress("Invert mesh selection", static_cast<std::int32_t>(meshes.size()));
        for (Polygonal::Mesh* mesh : meshes)
            group.run(new InverseMeshJob(mesh));
        group.wait();
        if (group.hasFailures())
            throw ExceptionCore("%s", "", "", 0, group.getFirstFailureMessage().c_str());
    }
    for (auto& access : accesses)
        access->finish();
    progress.advance();
}

} // namespace Ormel::Scene
