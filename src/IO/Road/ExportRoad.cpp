#include "IO/Road/ImportExportRoad.h"

#include "Core/Logging/InterfaceLogger.h"
#include "Core/Logging/Log.h"
#include "Core/Logging/Questions.h"
#include "IO/Factory/FormatFactory.h"
#include "IO/Files/SceneFile.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Selection/IsolateManager.h"

#include <memory>

namespace Ormel::IO {

void exportSceneImpl(const std::string& path, std::uint32_t rootId) {
    if (Scene::OrmelScene::instance()->getIsolateManager().isIsolating() &&
        !Core::askYesNo("Warning: Isolate is enabled but the whole scene will be exported, do you wish to continue ?",
                        true)) {
        Core::printWarning("Export aborted due to user's choice\n");
        return;
    }
    Scene::Occurrence* root = getImportRoot(rootId);
    std::unique_ptr<IOFile> file(createIOFileForExtension(path, FORMAT_EXPORT));
    file->asSceneFile()->exportScene(root);
}

void exportSelectionImpl(const std::string& path, bool keepIntermediaryNodes) {
    {
        std::unique_ptr<IOFile> file(createIOFileForExtension(path, FORMAT_EXPORT));
        file->asSceneFile()->exportSelection(keepIntermediaryNodes);
    }
    if (Core::InterfaceLogger* journal = Core::InterfaceLogger::current())
        journal->addStatistic("fileName", path);
}

} // namespace Ormel::IO
