// File objects: the scene-file cast, the base operations, referenced files,
// texture pictures written beside a file and loaded once, and the private
// temporary folders.

#include "IOTestSupport.h"

#include "Core/CoreProcessTestSupport.h"
#include "Core/Image/Image.h"
#include "Core/OrmelCore.h"
#include "ErrorMessages.h"
#include "IO/Module/ExceptionIO.h"
#include "Material/Images/ImageDB.h"
#include "Material/Images/ImageRef.h"
#include "Material/OrmelMaterial.h"

#include <memory>

namespace Ormel::IO {
namespace {

class FileObjects : public Testing::IOSession {
protected:
    Mtl::ImageRef* smallImage(const std::string& name) {
        Core::Image image(2, 1, 8, 3, nullptr, false);
        return Mtl::OrmelMaterial::instance()->getImageDB().addImage(name, image);
    }
};

TEST_F(FileObjects, OnlySceneFilesAreSceneFilesAndTheirBaseOperationsAreNotImplemented) {
    IOFile plain(folder + "/a.mtl");
    EXPECT_EQ(Tests::messageOf([&] { plain.asSceneFile(); }), "this is not a scene file");
    SceneFile scene(folder + "/a.pts");
    EXPECT_EQ(scene.asSceneFile(), &scene);
    EXPECT_FALSE(scene.handlesUpAxisConversion());
    EXPECT_EQ(Tests::messageOf([&] { scene.importScene(root()); }), "Not yet implemented");
    EXPECT_EQ(Tests::messageOf([&] { scene.exportScene(root()); }), "Not yet implemented");
}

TEST_F(FileObjects, DependenciesAreFoundInsideTheReferringFilesFolderOnly) {
    makeFile("model/beside.dat");
    makeFile("model/sub/inner.dat");
    makeFile("outside.dat");
    const IOFile file(folder + "/model/scene.obj");
    struct DependencyCase {
        std::string name;
        std::string found;
    };
    const DependencyCase cases[] = {
        {"beside.dat", folder + "/model/beside.dat"},
        {"sub/inner.dat", folder + "/model/sub/inner.dat"},
        {"sub\\inner.dat", folder + "/model/sub/inner.dat"},
        {"sub/../beside.dat", folder + "/model/sub/../beside.dat"},
        // Absolute names, whether they exist or not, are looked for beside the file.
        {"/no/longer/there/beside.dat", folder + "/model/beside.dat"},
        {"C:\\old\\beside.dat", folder + "/model/beside.dat"},
        {folder + "/outside.dat", ""},
        // Climbing out of the folder is not followed.
        {"../outside.dat", ""},
        {"sub/../../outside.dat", ""},
        {"missing.dat", ""},
        {"", ""},
        {"..", ""},
    };
    for (const DependencyCase& row : cases) {
        SCOPED_TRACE(row.name);
        if (row.found.empty())
            EXPECT_EQ(Tests::messageOf([&] { file.findDependencyFile(row.name); }),
                      "Unable to find dependency file " + row.name);
        else
            EXPECT_EQ(file.findDependencyFile(row.name), row.found);
    }
}

TEST_F(FileObjects, TexturePicturesTakeTheFirstFreeNameBesideTheFile) {
    IOFile file(folder + "/scene.wrl");
    Mtl::ImageRef* image = smallImage("wood");
    EXPECT_EQ(file.writeTextureFile(image, "png", false), folder + "/wood.png");
    EXPECT_TRUE(Core::fileExists(folder + "/wood.png"));
    makeFile("wood_0.png");
    EXPECT_EQ(file.writeTextureFile(image, "png", false), folder + "/wood_1.png");
    EXPECT_EQ(Core::Image(Core::readWholeFile(folder + "/wood_1.png")).width, 2);
}

TEST_F(FileObjects, ImageNamesCannotMoveTheirPictureOutOfTheFolder) {
    makeFile("out/scene.wrl");
    IOFile file(folder + "/out/scene.wrl");
    struct UnsafeName {
        const char* name;
        const char* file;
    };
    const UnsafeName cases[] = {
        {"../escape", "/out/.._escape.png"}, {"a/b\\c", "/out/a_b_c.png"}, {"..", "/out/_...png"},
        {"", "/out/_.png"},                  {"tab\tname", "/out/tab_name.png"},
    };
    for (const UnsafeName& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(file.writeTextureFile(smallImage(row.name), "png", false), folder + row.file);
        EXPECT_TRUE(Core::fileExists(folder + row.file));
    }
    EXPECT_FALSE(Core::fileExists(folder + "/escape.png"));
}

TEST_F(FileObjects, AFailedSaveAnswersAnEmptyPath) {
    makeFile("plain");
    IOFile file(folder + "/plain/scene.wrl");
    EXPECT_EQ(file.writeTextureFile(smallImage("wood"), "png", false), "");
}

TEST_F(FileObjects, APicturePathIsLoadedOnceAndRegisteredUnderItsName) {
    IOFile writer(folder + "/x.wrl");
    const std::string path = writer.writeTextureFile(smallImage("brick"), "png", false);
    SceneFile file(folder + "/scene.obj");
    const auto imageCount = [] {
        std::vector<Mtl::ImageRef*> images;
        Mtl::OrmelMaterial::instance()->getImageDB().listImages(images);
        return images.size();
    };
    const std::size_t before = imageCount();
    Mtl::ImageRef* first = file.getTextureImage(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getName(), "brick");
    EXPECT_EQ(file.getTextureImage(path), first);
    EXPECT_EQ(imageCount(), before + 1);
    EXPECT_NE(Tests::messageOf([&] { file.getTextureImage(folder + "/none.png"); }), Tests::NO_EXCEPTION);
}

// Needs a started session (its temporary folder): run in a fresh process.
TEST(FileObjectFolders, EachObjectHasItsOwnNumberedFolderRemovedWithIt) {
    ORMEL_EXPECT_IN_FRESH_PROCESS({
        Core::Testing::StartFolder startFolder;
        Core::Testing::ChildChecks checks;
        Core::OrmelCore::instance()->start("OrmelIOTest", "1", "");
        const std::string ioFolder = OrmelIO::instance()->getTemporaryDirectory();
        checks.expectEqual(ioFolder, Core::OrmelCore::instance()->getTempDirectory() + "/IO", "IO folder");
        auto first = std::make_unique<IOFile>("a.stl");
        auto second = std::make_unique<IOFile>("b.stl");
        const std::string firstFolder = first->getTemporaryDirectory();
        checks.expectEqual(firstFolder, ioFolder + "/_IOFileTmp0_", "first");
        checks.expectEqual(first->getTemporaryDirectory(), firstFolder, "first again");
        checks.expectEqual(second->getTemporaryDirectory(), ioFolder + "/_IOFileTmp1_", "second");
        Core::writeFileReplacing(firstFolder + "/unpacked.bin", "data");
        first.reset();
        checks.expect(!Core::isDirectory(firstFolder), "the first folder goes with its object");
        auto third = std::make_unique<IOFile>("c.stl");
        auto untouched = std::make_unique<IOFile>("d.stl");
        untouched.reset();
        checks.expectEqual(third->getTemporaryDirectory(), ioFolder + "/_IOFileTmp0_", "number 0 again");
        Core::removeDirectory(ioFolder);
        checks.expectEqual(OrmelIO::instance()->getTemporaryDirectory(), ioFolder, "made again");
        checks.expect(Core::isDirectory(ioFolder), "IO folder made again");
        checks.finish();
    });
}

} // namespace
} // namespace Ormel::IO
