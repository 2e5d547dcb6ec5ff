#pragma once
// Shared by the IO tests: a fresh scene session with the IO module, a
// private folder removed afterwards, and stand-in formats registered in
// place of the own format classes (the real registrations come back when
// the test ends).

#include "Scene/SceneTestSupport.h"

#include "Core/Exception.h"
#include "Core/System/Directories.h"
#include "Core/System/Paths.h"
#include "Core/System/WholeFiles.h"
#include "IO/Factory/FormatRegistry.h"
#include "IO/Files/SceneFile.h"
#include "IO/Module/OrmelIO.h"
#include "Scene/Tree/Occurrence.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace Ormel::IO::Testing {

// A scene file whose import and export run the given functions (nothing
// when unset) and record the class it was made as.
class StandInSceneFile : public SceneFile {
public:
    explicit StandInSceneFile(std::string className) : className(std::move(className)) {}
    void importScene(Scene::Occurrence* destination) override {
        if (onImport)
            onImport(*this, destination);
    }
    void exportScene(Scene::Occurrence* root) override {
        if (onExport)
            onExport(*this, root);
    }
    bool handlesUpAxisConversion() const override { return upAxisHandled; }

    std::string className;
    bool binary = false;
    bool upAxisHandled = false;
    std::function<void(StandInSceneFile&, Scene::Occurrence*)> onImport;
    std::function<void(StandInSceneFile&, Scene::Occurrence*)> onExport;
};

class IOSession : public Scene::Testing::SceneSession {
protected:
    void SetUp() override {
        SceneSession::SetUp();
        io = OrmelIO::instance();
        std::string pattern = Core::getTempPath() + "ormel-io-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        registerOwnFormats();
        io->preferAlternativeImporters = false;
        io->convertZupToYup = false;
        Core::removeDirectory(folder);
        SceneSession::TearDown();
    }

    // Registers a stand-in under the class name; `prepare` sets it up.
    void standIn(const std::string& className,
                 std::function<void(StandInSceneFile&)> prepare = [](StandInSceneFile&) {}) {
        registerOwnFormat(className, [className, prepare](bool binary) -> IOFile* {
            auto* file = new StandInSceneFile(className);
            file->binary = binary;
            prepare(*file);
            return file;
        });
    }

    // Writes a small file in the private folder; answers its path.
    std::string makeFile(const std::string& name, const std::string& content = "x") const {
        const std::string path = folder + "/" + name;
        Core::createDirectory(Core::getDirectory(path), false);
        Core::writeFileReplacing(path, content);
        return path;
    }

    OrmelIO* io = nullptr;
    std::string folder;
};

} // namespace Ormel::IO::Testing
