// STL files against the scene: an import puts one Part on the destination
// (or nothing at all when the file is refused), the corners are welded and
// the normals recomputed on request, an export writes what is shown where it
// is shown, and a failed export leaves no file and an older one untouched.

#include "StlTestSupport.h"

#include "ErrorMessages.h"
#include "Scene/SceneTestSupport.h"

#include "Core/Persistence/RegularFile.h"
#include "Core/System/WholeFiles.h"
#include "Geom/Matrix4.h"
#include "IO/Formats/Stl/ExceptionStl.h"
#include "IO/Formats/Stl/StlFile.h"
#include "IO/Module/OrmelIO.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/ExceptionProductStructure.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace Ormel::IO {
namespace {

using Testing::Corners;

class StlSceneTest : public Scene::Testing::SceneSession {
protected:
    void SetUp() override {
        SceneSession::SetUp();
        io = OrmelIO::instance();
        savedNormals = io->autoCreateSTLNormals;
        savedHidden = io->exportHiddenParts;
    }
    void TearDown() override {
        io->autoCreateSTLNormals = savedNormals;
        io->exportHiddenParts = savedHidden;
        SceneSession::TearDown();
    }

    void importInto(Scene::Occurrence* destination, const std::string& path) {
        StlFile file(path);
        file.importScene(destination);
    }
    static const Polygonal::StaticMesh* meshOf(Scene::Occurrence* occurrence) {
        auto* part = dynamic_cast<Scene::Part*>(occurrence->getComponent(Scene::TypeCode::Part, false));
        if (part == nullptr || part->getTessellatedShape() == nullptr)
            return nullptr;
        return dynamic_cast<const Polygonal::StaticMesh*>(part->getTessellatedShape()->getMesh());
    }
    // A part on a new child of the root holding `mesh`.
    Scene::Occurrence* partWith(const std::string& name, Polygonal::StaticMesh* mesh) {
        Scene::Occurrence* occurrence = child(root(), name);
        new Scene::TessellatedShape(Scene::createPart(occurrence), mesh);
        return occurrence;
    }
    // `count` triangles in a row along x.
    static Polygonal::StaticMesh* strip(int count) {
        auto* mesh = new Polygonal::StaticMesh();
        auto& vertices = mesh->editVertices();
        auto& triangles = mesh->editTriangles();
        for (int i = 0; i < count; ++i) {
            const auto first = static_cast<std::int32_t>(vertices.size());
            vertices.push_back({double(i), 0, 0});
            vertices.push_back({double(i) + 1, 0, 0});
            vertices.push_back({double(i), 1, 0});
            triangles.push_back({first, first + 1, first + 2});
        }
        return mesh;
    }

    Testing::ScratchFolder folder{"ormel-stl-scene"};
    OrmelIO* io = nullptr;
    bool savedNormals = true;
    bool savedHidden = false;
};

TEST_F(StlSceneTest, CubeWithoutNormalCreationKeepsOneVertexPerCorner) {
    io->autoCreateSTLNormals = false;
    Scene::Occurrence* destination = child(root(), "part.stl");
    importInto(destination, folder.write("cube.stl", Testing::binaryStl(Testing::unitCube())));
    const Polygonal::StaticMesh* mesh = meshOf(destination);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getVertices().size(), 36u);
    EXPECT_EQ(mesh->getTriangles().size(), 12u);
    ASSERT_EQ(mesh->getNormals().size(), 36u);
    // Triangle 5 lies in y = 0.
    for (int v = 12; v < 15; ++v)
        EXPECT_EQ(mesh->getNormals()[v].y, -1.0) << v;
    EXPECT_TRUE(destination->getChildren().empty());
}

// Welded corners, normals recomputed: the 90-degree edges stay sharp, so
// each of the 8 corners keeps one vertex per face that meets there.
TEST_F(StlSceneTest, CubeWithNormalCreationWeldsCornersAndKeepsEdgesSharp) {
    io->autoCreateSTLNormals = true;
    Scene::Occurrence* destination = child(root(), "part.stl");
    importInto(destination, folder.write("cube.stl", Testing::asciiStl(Testing::unitCube())));
    const Polygonal::StaticMesh* mesh = meshOf(destination);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getTriangles().size(), 12u);
    EXPECT_EQ(mesh->getVertices().size(), 24u);
    ASSERT_EQ(mesh->getNormals().size(), 24u);
    for (const Geom::Point3& n : mesh->getNormals())
        EXPECT_DOUBLE_EQ(std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z), 1.0);
}

// A grid of 4 x 3 squares: its 20 points become 20 vertices, the smooth
// normals all point up.
TEST_F(StlSceneTest, WeldedGridSharesItsPoints) {
    io->autoCreateSTLNormals = true;
    std::vector<Corners> triangles;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) {
            const float x = float(i), y = float(j);
            triangles.push_back({x, y, 0, x + 1, y, 0, x + 1, y + 1, 0});
            triangles.push_back({x, y, 0, x + 1, y + 1, 0, x, y + 1, 0});
        }
    Scene::Occurrence* destination = child(root(), "grid.stl");
    importInto(destination, folder.write("grid.stl", Testing::binaryStl(triangles)));
    const Polygonal::StaticMesh* mesh = meshOf(destination);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getTriangles().size(), 24u);
    EXPECT_EQ(mesh->getVertices().size(), 20u);
    ASSERT_EQ(mesh->getNormals().size(), 20u);
    for (const Geom::Point3& n : mesh->getNormals())
        EXPECT_EQ(n.z, 1.0);
}

// A file copies the setting when it is made.
TEST_F(StlSceneTest, SettingIsCopiedAtConstruction) {
    io->autoCreateSTLNormals = false;
    StlFile file(folder.write("cube.stl", Testing::binaryStl(Testing::unitCube())));
    io->autoCreateSTLNormals = true;
    Scene::Occurrence* destination = child(root(), "part.stl");
    file.importScene(destination);
    EXPECT_EQ(meshOf(destination)->getVertices().size(), 36u);
}

// "solid" starts text and binary files alike.
TEST_F(StlSceneTest, SolidAloneIsTextAndSolidBinaryHeaderIsBinary) {
    io->autoCreateSTLNormals = false;
    Scene::Occurrence* text = child(root(), "text");
    importInto(text, folder.write("text.stl", Testing::asciiStl(Testing::unitCube(), "solid")));
    EXPECT_EQ(meshOf(text)->getTriangles().size(), 12u);

    Scene::Occurrence* binary = child(root(), "binary");
    importInto(binary, folder.write("binary.stl", Testing::binaryStl(Testing::unitCube(), "solid part")));
    EXPECT_EQ(meshOf(binary)->getTriangles().size(), 12u);
    EXPECT_EQ(meshOf(binary)->getVertices()[35].z, 1.0);
}

// Each refused before anything reaches the scene.
TEST_F(StlSceneTest, BadFilesLeaveTheDestinationWithoutPart) {
    const std::string valid = Testing::binaryStl(Testing::unitCube());
    std::string oneKilobyte = Testing::binaryStl({}, "binary", 100'000'000);
    oneKilobyte.resize(1024, '\0');
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<std::string, std::string> cases[] = {
        {std::string(83, 'b'), "Binary STL file too short: 83 bytes, its header and count take 84"},
        {valid.substr(0, valid.size() - 1), "Binary STL file truncated: 12 triangles need 684 bytes, the file has 683"},
        {Testing::binaryStl({}, "binary", 0x55555556),
         "Binary STL file claims 1431655766 triangles: more than a mesh can index"},
        {oneKilobyte, "Binary STL file truncated: 100000000 triangles need 5000000084 bytes, the file has 1024"},
        {Testing::binaryStl({{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 0, 1, 0, 0, nan, 1, 0}}, "solid but binary"),
         "Binary STL file: triangle 2 has a coordinate that is not a finite number"},
        {"solid x\nvertex 0 0 0\nvertex 1 nan 2\nvertex 0 1 0\n",
         "STL file line 3: coordinate 'nan' is not a finite number"},
    };
    Scene::Occurrence* destination = child(root(), "part.stl");
    for (const auto& [bytes, message] : cases) {
        const std::string path = folder.write("bad.stl", bytes);
        EXPECT_EQ(Tests::messageOf<ExceptionStl>([&] { importInto(destination, path); }), message);
        EXPECT_EQ(destination->getFirstComponent(), nullptr) << message;
    }
}

TEST_F(StlSceneTest, DestinationWithAPartIsRefusedBeforeReading) {
    Scene::Occurrence* destination = partWith("part.stl", strip(1));
    const auto id = static_cast<int>(destination->getId());
    EXPECT_EQ(Tests::messageOf<ExceptionProductStructure>(
                  [&] { importInto(destination, folder.write("bad.stl", "x")); }),
              "The occurrence " + std::to_string(id) + " already contains a component of type Part");
    EXPECT_EQ(meshOf(destination)->getTriangles().size(), 1u);
}

// The part's own transform applies before the occurrence's: the file shows
// the part where the scene shows it. Hidden parts go only on request.
TEST_F(StlSceneTest, ExportPlacesPartsWhereTheyAreShown) {
    Scene::Occurrence* moved = partWith("moved", strip(1));
    moved->setTransform(Geom::Matrix4::translation({100, 0, 0}));
    dynamic_cast<Scene::Part*>(moved->getComponent(Scene::TypeCode::Part, false))
        ->setTransform(Geom::Matrix4::translation({0, 20, 0}));
    Scene::Occurrence* hidden = partWith("hidden", strip(2));
    hidden->setVisible(Core::InheritableBool::False);

    const std::string path = folder.file("out/shown.stl");
    io->exportHiddenParts = false;
    StlFile(path).exportScene(root());
    std::string bytes = Testing::readBytes(path);
    ASSERT_EQ(Testing::stlCountOf(bytes), 1u);
    const auto facet = Testing::stlFacetAt(bytes, 0);
    EXPECT_EQ(facet[3], 100.0f);
    EXPECT_EQ(facet[4], 20.0f);
    EXPECT_EQ(facet[6], 101.0f);

    io->exportHiddenParts = true;
    StlFile(path).exportScene(root());
    EXPECT_EQ(Testing::stlCountOf(Testing::readBytes(path)), 3u);
}

// Exported, imported again, exported again: the same bytes, so the same
// triangles bit for bit.
TEST_F(StlSceneTest, ReimportGivesTheSameTrianglesBitForBit) {
    io->autoCreateSTLNormals = false;
    Polygonal::StaticMesh* mesh = strip(3);
    mesh->editVertices()[4] = {0.1, 1.0 / 3.0, -2.5e-7};
    partWith("source", mesh);
    const std::string first = folder.file("first.stl");
    StlFile(first).exportScene(root());

    Scene::Occurrence* copy = child(root(), "copy");
    importInto(copy, first);
    const std::string second = folder.file("second.stl");
    StlFile(second).exportScene(copy);
    EXPECT_EQ(Testing::readBytes(second), Testing::readBytes(first));
}

// Fails at the n-th block it writes.
class FailingStlFile : public StlFile {
public:
    FailingStlFile(const std::string& path, int failingBlock) : StlFile(path), failingBlock_(failingBlock) {}

protected:
    bool writeBlock(Core::ReplacingFile& target, const void* data, std::size_t size) override {
        if (++blocks_ == failingBlock_)
            return false;
        return StlFile::writeBlock(target, data, size);
    }

private:
    int failingBlock_;
    int blocks_ = 0;
};

TEST_F(StlSceneTest, FailedWriteLeavesTheOlderFileAsItWas) {
    partWith("big", strip(50'000)); // 2.5 MB: three blocks
    const std::string path = folder.write("out.stl", "older content");
    for (int failing : {1, 2, 3}) {
        FailingStlFile file(path, failing);
        EXPECT_EQ(Tests::messageOf<ExceptionStl>([&] { file.exportScene(root()); }),
                  "Unable to write STL file " + path)
            << failing;
        EXPECT_EQ(Testing::readBytes(path), "older content") << failing;
    }
    // Nothing else left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST_F(StlSceneTest, FolderThatIsAPlainFileFailsAndMakesNothing) {
    partWith("part", strip(1));
    const std::string plain = folder.write("plain", "a file");
    StlFile file(plain + "/out.stl");
    EXPECT_NE(Tests::messageOf([&] { file.exportScene(root()); }), Tests::NO_EXCEPTION);
    EXPECT_EQ(Testing::readBytes(plain), "a file");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

} // namespace
} // namespace Ormel::IO
