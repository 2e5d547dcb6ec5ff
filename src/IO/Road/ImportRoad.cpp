#include "IO/Road/ImportExportRoad.h"

#include "Core/Entities/Entity.h"
#include "Core/Events/Progress.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/System/Paths.h"
#include "Core/Threads/Parallel.h"
#include "Geom/Matrix4.h"
#include "IO/Factory/FormatFactory.h"
#include "IO/Files/SceneFile.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Tree/Occurrence.h"

#include <memory>

namespace Ormel::IO {

namespace {

// The rotation that takes Z up to Y up: (x, y, z) becomes (x, z, -y).
Geom::Matrix4 zUpToYUp() {
    return Geom::Matrix4::upAxisConversion(2, 1);
}

} // namespace

Scene::Occurrence* getImportRoot(std::uint32_t id) {
    if (id == 0)
        id = Scene::OrmelScene::instance()->getRoot()->getId();
    Core::Entity* entity = Core::getEntity(id);
    auto* occurrence = entity != nullptr && entity->isKindOf(Scene::Occurrence::typeCode)
                           ? dynamic_cast<Scene::Occurrence*>(entity)
                           : nullptr;
    if (occurrence == nullptr)
        throw Exception("invalid root identifier (should be an assembly or a scene node)", "", "", 0);
    return occurrence;
}

std::uint32_t importSceneImpl(const std::string& path, std::uint32_t rootId) {
    Scene::VariantRecordingBlocker recordingBlocker;
    Scene::Occurrence* root = getImportRoot(rootId);
    std::unique_ptr<IOFile> file(createIOFileForExtension(path, FORMAT_IMPORT));
    SceneFile* sceneFile = file->asSceneFile();
    Core::Progress progress(1, "");
    const bool convertUpAxis = OrmelIO::instance()->convertZupToYup;

    if (root->getParent() != nullptr) {
        if (convertUpAxis)
            root->setTransform(zUpToYUp());
        sceneFile->importScene(root);
        return root->getId();
    }

    auto* receiver = new Scene::Occurrence(Core::getFileName(path), nullptr);
    try {
        receiver->setVisible(Core::InheritableBool::True);
        if (convertUpAxis && !sceneFile->handlesUpAxisConversion())
            receiver->setTransform(zUpToYUp());
        sceneFile->importScene(receiver);
        Scene::SceneWriteLock lock;
        root->addChildUnsafe(receiver);
    } catch (...) {
        receiver->destroyIfRequested(Core::Entity::deletion);
        throw;
    }
    return receiver->getId();
}

std::vector<std::uint32_t> importFilesImpl(const std::vector<std::string>& paths, std::uint32_t rootId) {
    std::vector<std::uint32_t> results(paths.size(), 0);
    Core::Parallel jobs;
    jobs.startProgress("Import Files", static_cast<std::int32_t>(paths.size()));
    for (std::size_t index = 0; index < paths.size(); ++index) {
        jobs.run([&paths, &results, index, rootId] {
            try {
                results[index] = importSceneImpl(paths[index], rootId);
            } catch (const Exception& error) {
                Core::printError("Import of %s failed: %s\n", paths[index].c_str(), error.getMessage().c_str());
            }
        });
    }
    jobs.wait();
    return results;
}

} // namespace Ormel::IO
