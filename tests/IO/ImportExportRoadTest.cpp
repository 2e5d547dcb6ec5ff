// The import and export road behind the io entries, with stand-in formats:
// the receiving occurrence, the up-axis rotation, clean-up on failure,
// parallel imports, pictures and the isolate question.

#include "IOTestSupport.h"

#include "Core/Image/Image.h"
#include "Core/LogTestSupport.h"
#include "ErrorMessages.h"
#include "IO/Road/ImportExportRoad.h"
#include "Material/Material.h"
#include "Material/Values/TextureDef.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Selection/IsolateManager.h"
#include "Scene/Shapes/Shape.h"

#include <algorithm>
#include <atomic>

namespace Ormel::IO {
namespace {

using Scene::Occurrence;

const char* const INVALID_ROOT = "invalid root identifier (should be an assembly or a scene node)";

class ImportRoad : public Testing::IOSession {
protected:
    // STL files get a stand-in that adds one child named "content".
    void contentAddingStl(bool upAxisHandled = false) {
        standIn("StlFile", [upAxisHandled](Testing::StandInSceneFile& file) {
            file.upAxisHandled = upAxisHandled;
            file.onImport = [](Testing::StandInSceneFile&, Occurrence* destination) {
                destination->addChildUnsafe(new Occurrence("content", nullptr));
            };
        });
    }
    static Occurrence* occurrenceOf(std::uint32_t id) { return dynamic_cast<Occurrence*>(Core::getEntity(id)); }
};

TEST_F(ImportRoad, ARootWithoutParentReceivesANewVisibleOccurrenceNamedAfterTheFile) {
    contentAddingStl();
    Occurrence* existing = child(root(), "existing");
    const std::uint32_t id = importSceneImpl(makeFile("dir/part.stl"), 0);
    Occurrence* receiver = occurrenceOf(id);
    ASSERT_NE(receiver, nullptr);
    EXPECT_EQ(receiver->getName(), "part.stl");
    EXPECT_TRUE(receiver->isVisibleSet());
    EXPECT_EQ(receiver->getVisible().toString(), "True");
    EXPECT_EQ(receiver->getParent(), root());
    EXPECT_EQ(root()->getFirstChild(), existing);
    EXPECT_EQ(root()->getLastChild(), receiver);
    ASSERT_NE(receiver->getFirstChild(), nullptr);
    EXPECT_EQ(receiver->getFirstChild()->getName(), "content");
    EXPECT_FALSE(receiver->isTransformSet());
}

TEST_F(ImportRoad, AGivenRootWithAParentReceivesTheContentItself) {
    contentAddingStl();
    Occurrence* target = child(root(), "target");
    const std::size_t children = root()->getChildren().size();
    EXPECT_EQ(importSceneImpl(makeFile("part.stl"), target->getId()), target->getId());
    EXPECT_EQ(root()->getChildren().size(), children);
    EXPECT_EQ(target->getChildCount(), 1);
}

TEST_F(ImportRoad, ZUpToYUpRotatesTheReceiverUnlessTheFormatDoesIt) {
    io->convertZupToYup = true;
    const Geom::Point3 z{0, 0, 1};
    contentAddingStl(false);
    Occurrence* rotated = occurrenceOf(importSceneImpl(makeFile("a.stl"), 0));
    const Geom::Point3 image = rotated->getTransform().transformPoint(z);
    EXPECT_NEAR(image.x, 0, 1e-12);
    EXPECT_NEAR(image.y, 1, 1e-12);
    EXPECT_NEAR(image.z, 0, 1e-12);
    const Geom::Point3 y = rotated->getTransform().transformPoint({0, 1, 0});
    EXPECT_NEAR(y.z, -1, 1e-12) << "(x, y, z) becomes (x, z, -y)";

    contentAddingStl(true);
    EXPECT_FALSE(occurrenceOf(importSceneImpl(makeFile("b.stl"), 0))->isTransformSet());
    // A given root is rotated whatever the format does, its transform replaced.
    Occurrence* target = child(root(), "target");
    target->setTransform(Geom::Matrix4::translation({5, 0, 0}));
    importSceneImpl(makeFile("c.stl"), target->getId());
    EXPECT_NEAR(target->getTransform().transformPoint(z).y, 1, 1e-12);
    EXPECT_NEAR(target->getTransform().transformPoint(z).x, 0, 1e-12);
}

TEST_F(ImportRoad, RootsThatAreNoOccurrencesAreRefusedBeforeTheFile) {
    auto* material = new Mtl::Material("steel", nullptr, true);
    Occurrence* withPart = child(root(), "holder");
    Scene::Part* part = Scene::createPart(withPart);
    for (std::uint32_t id : {material->getId(), part->getId(), 999999u})
        EXPECT_EQ(Tests::messageOf([&] { importSceneImpl(folder + "/missing.stl", id); }), INVALID_ROOT) << id;
    EXPECT_EQ(Tests::messageOf([&] { exportSceneImpl(folder + "/out.stl", material->getId()); }), INVALID_ROOT);
}

TEST_F(ImportRoad, AFailingImportLeavesTheTreeAsItWas) {
    std::atomic<std::uint32_t> madeId{0};
    standIn("StlFile", [&madeId](Testing::StandInSceneFile& file) {
        file.onImport = [&madeId](Testing::StandInSceneFile&, Occurrence* destination) {
            auto* half = new Occurrence("half", nullptr);
            destination->addChildUnsafe(half);
            madeId = destination->getId();
            throw Exception("broken file", "", "", 0);
        };
    });
    child(root(), "existing");
    const std::vector<Occurrence*> before = root()->getChildren();
    EXPECT_EQ(Tests::messageOf([&] { importSceneImpl(makeFile("bad.stl"), 0); }), "broken file");
    EXPECT_EQ(root()->getChildren(), before);
    EXPECT_EQ(Core::getEntity(madeId), nullptr) << "the new receiver is destroyed";
    // Unknown and missing files leave nothing either.
    EXPECT_NE(Tests::messageOf([&] { importSceneImpl(makeFile("bad.xyz"), 0); }), Tests::NO_EXCEPTION);
    EXPECT_EQ(root()->getChildren(), before);
}

TEST_F(ImportRoad, ImportFilesAnswersInPathOrderWithZeroForAFailedFile) {
    contentAddingStl();
    const std::vector<std::string> paths = {makeFile("one.stl"), folder + "/missing.stl", makeFile("three.stl"),
                                            makeFile("four.png")};
    Core::Testing::ConsoleText console;
    const std::vector<std::uint32_t> ids = importFilesImpl(paths, 0);
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(occurrenceOf(ids[0])->getName(), "one.stl");
    EXPECT_EQ(ids[1], 0u);
    EXPECT_EQ(occurrenceOf(ids[2])->getName(), "three.stl");
    EXPECT_EQ(ids[3], 0u);
    EXPECT_EQ(root()->getChildCount(), 2);
    EXPECT_NE(console.text().find(folder + "/missing.stl"), std::string::npos) << console.text();
    EXPECT_NE(console.text().find("File extension not recognized : png"), std::string::npos);
    EXPECT_TRUE(importFilesImpl({}, 0).empty());
}

TEST_F(ImportRoad, ManyFilesImportTogetherUnderOneRoot) {
    contentAddingStl();
    std::vector<std::string> paths;
    for (int i = 0; i < 24; ++i)
        paths.push_back(makeFile("f" + std::to_string(i) + ".stl"));
    const std::vector<std::uint32_t> ids = importFilesImpl(paths, 0);
    ASSERT_EQ(ids.size(), paths.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(occurrenceOf(ids[i])->getName(), "f" + std::to_string(i) + ".stl");
    EXPECT_EQ(root()->getChildCount(), 24);
}

TEST_F(ImportRoad, APictureBecomesATexturedQuadrangleOfItsPixelSize) {
    Core::Image picture(200, 100, 8, 3, nullptr, false);
    const std::string path = folder + "/photo.png";
    picture.save(path, true);
    Occurrence* other = child(root(), "other");
    const std::uint32_t id = importPictureImpl(path, 424242);
    Occurrence* occurrence = occurrenceOf(id);
    ASSERT_NE(occurrence, nullptr);
    EXPECT_EQ(occurrence->getParent(), root()) << "an unknown root id means the scene root";
    EXPECT_EQ(occurrence->getName(), "photo");
    auto* part = dynamic_cast<Scene::Part*>(occurrence->getComponent(Scene::Part::typeCode, false));
    ASSERT_NE(part, nullptr);
    auto* mesh = dynamic_cast<Polygonal::StaticMesh*>(part->getTessellatedShape()->getMesh());
    ASSERT_NE(mesh, nullptr);
    const std::vector<Geom::Point3> corners = {{-100, -50, 0}, {100, -50, 0}, {100, 50, 0}, {-100, 50, 0}};
    EXPECT_EQ(mesh->getVertices(), corners);
    ASSERT_EQ(mesh->getQuadrangles().size(), 1u);
    EXPECT_EQ(mesh->getNormals(), std::vector<Geom::Point3>(4, Geom::Point3{0, 0, 1}));
    const std::vector<Geom::Point2> uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    ASSERT_FALSE(mesh->getUVs().empty());
    EXPECT_EQ(mesh->getUVs().front(), uvs);
    Mtl::Material* material = occurrence->getMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_TRUE(occurrence->isMaterialSet());
    EXPECT_EQ(material->getName(), "photo");
    const auto& texture = material->getProperty("unlittexture").get<Mtl::TextureDef>();
    ASSERT_NE(texture.image, nullptr);
    EXPECT_EQ(texture.image->getName(), "photo");

    EXPECT_EQ(occurrenceOf(importPictureImpl(path, other->getId()))->getParent(), other);
    EXPECT_NE(Tests::messageOf([&] { importPictureImpl(makeFile("broken.png", "not a picture"), 0); }),
              Tests::NO_EXCEPTION);
}

TEST_F(ImportRoad, IsolateAsksBeforeExportingAndTheDefaultAnswerGoesOn) {
    int exports = 0;
    standIn("StlFile", [&exports](Testing::StandInSceneFile& file) {
        file.onExport = [&exports](Testing::StandInSceneFile&, Occurrence*) { ++exports; };
    });
    Occurrence* shown = child(root(), "shown");
    scene->getIsolateManager().setIsolated({shown});
    exportSceneImpl(folder + "/out.stl", 0);
    EXPECT_EQ(exports, 1) << "without an interactive console the default answer yes is taken";
    scene->getIsolateManager().setIsolated({});
}

} // namespace
} // namespace Ormel::IO
