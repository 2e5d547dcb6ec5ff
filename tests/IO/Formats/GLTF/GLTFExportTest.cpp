// glTF and GLB export against the scene: each fixture is written as ".gltf"
// and as ".glb", passes the validator with no error, draws the expected
// triangles in three.js, and reads back with the scene's values. Failures
// leave earlier files as they were.

#include "GLTFTestSupport.h"
#include "IO/Formats/Stl/StlTestSupport.h"

#include "ErrorMessages.h"
#include "Scene/SceneTestSupport.h"

#include "Core/Image/Image.h"
#include "Core/System/WholeFiles.h"
#include "Geom/Matrix4.h"
#include "IO/Formats/GLTF/GLTFBinary.h"
#include "IO/Formats/GLTF/GLTFFile.h"
#include "IO/Module/ExceptionIO.h"
#include "Material/Images/ImageDB.h"
#include "Material/Library/MaterialLibrary.h"
#include "Material/Material.h"
#include "Material/OrmelMaterial.h"
#include "Material/Values/ColorOrTexture.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"
#include "Scene/Animation/AnimChannel.h"
#include "Scene/Animation/AnimPropertyBinder.h"
#include "Scene/Animation/Animation.h"
#include "Scene/Components/JointComponent.h"
#include "Scene/Components/Part.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace Ormel::IO {
namespace {

using Testing::GLTFReadBack;

// A new occurrence under `parent` (none: left alone).
Scene::Occurrence* gltfChild(Scene::Occurrence* parent, const std::string& name,
                             Scene::Occurrence* prototype = nullptr) {
    auto* occurrence = new Scene::Occurrence(name, prototype);
    if (parent != nullptr)
        parent->addChildUnsafe(occurrence);
    return occurrence;
}
Scene::Occurrence* gltfPartWith(Scene::Occurrence* parent, const std::string& name, Polygonal::StaticMesh* mesh) {
    Scene::Occurrence* occurrence = gltfChild(parent, name);
    new Scene::TessellatedShape(Scene::createPart(occurrence), mesh);
    return occurrence;
}
// The triangle (0,0,0) (1,0,0) (0,1,0) facing +z, with a UV channel 0.
Polygonal::StaticMesh* gltfTriangle() {
    auto* mesh = new Polygonal::StaticMesh();
    mesh->editVertices() = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->editTriangles() = {{0, 1, 2}};
    mesh->editNormals() = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh->addUVChannel(0);
    mesh->editUVs(0) = {{0, 0}, {1, 0.25}, {0.5, 1}};
    return mesh;
}
Mtl::MaterialLibrary& gltfLibrary() {
    return Mtl::OrmelMaterial::instance()->getLibrary();
}
Mtl::Material* gltfColour(const std::string& name, double r, double g, double b) {
    return gltfLibrary().createColorMaterial(name, CoreI::ColorAlpha(r, g, b, 1), true);
}
Mtl::ImageRef* gltfImage(const std::string& name) {
    Core::Image pixels(4, 4, 8, 3, nullptr, false);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels.setPixel(x, y, CoreI::ColorAlpha(x / 3.0, y / 3.0, 0.5, 1));
    return Mtl::OrmelMaterial::instance()->getImageDB().addImage(name, pixels);
}
const Testing::GLTFValue& gltfMember(const Testing::GLTFValue& object, const std::string& key) {
    return GLTFReadBack::at(object, key);
}
const Testing::GLTFValue& gltfItem(const Testing::GLTFValue& array, std::size_t index) {
    return GLTFReadBack::item(array, index);
}
const Testing::GLTFValue& gltfPrimitive(const GLTFReadBack& back, std::size_t mesh, std::size_t index) {
    return gltfItem(gltfMember(gltfItem(gltfMember(back.root(), "meshes"), mesh), "primitives"), index);
}
int gltfAttribute(const Testing::GLTFValue& primitive, const std::string& name) {
    return GLTFReadBack::integer(gltfMember(gltfMember(primitive, "attributes"), name));
}

class GLTFExportTest : public Scene::Testing::SceneSession {
protected:
    std::string exportTo(Scene::Occurrence* root, const std::string& name) {
        const std::string path = folder.file(name);
        GLTFFile file(Core::getExtension(name) == "glb", path);
        file.exportScene(root);
        return path;
    }
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    Testing::ScratchFolder folder{"ormel-gltf-export"};
};

void expectGLTFNear(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6) << "component " << i;
}

struct GLTFFixtureCase {
    const char* name;
    int triangles;
    // Builds the sub-tree under `top` (an occurrence of the scene).
    std::function<void(Scene::Occurrence* top)> build;
    std::function<void(const GLTFReadBack& back, const std::string& path)> check;
};

std::vector<GLTFFixtureCase> gltfFixtureCases() {
    return {
        {"triangle", 1,
         [](Scene::Occurrence* top) {
             gltfPartWith(top, "tri", gltfTriangle());
         },
         [](const GLTFReadBack& back, const std::string&) {
             // Millimetres to metres on the exported root.
             const auto& root = gltfItem(gltfMember(back.root(), "nodes"), 0);
             expectGLTFNear({gltfMember(root, "matrix").getArray()[0]->getNumber()}, {0.001});
             const auto& p = gltfPrimitive(back, 0, 0);
             expectGLTFNear(back.values(gltfAttribute(p, "POSITION")), {0, 0, 0, 1, 0, 0, 0, 1, 0});
             expectGLTFNear(back.values(gltfAttribute(p, "NORMAL")), {0, 0, 1, 0, 0, 1, 0, 0, 1});
             // v runs down the image in glTF.
             expectGLTFNear(back.values(gltfAttribute(p, "TEXCOORD_0")), {0, 1, 1, 0.75, 0.5, 0});
             expectGLTFNear(back.values(GLTFReadBack::integer(gltfMember(p, "indices"))), {0, 1, 2});
             const auto& position = gltfItem(gltfMember(back.root(), "accessors"), gltfAttribute(p, "POSITION"));
             expectGLTFNear({gltfMember(position, "min").getArray()[0]->getNumber(),
                             gltfMember(position, "max").getArray()[1]->getNumber()},
                            {0, 1});
         }},
        {"two materials", 3,
         [](Scene::Occurrence* top) {
             auto* mesh = new Polygonal::StaticMesh();
             mesh->editVertices() = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}};
             mesh->editTriangles() = {{0, 1, 2}, {1, 3, 2}, {1, 4, 5}};
             for (auto [first, material] : {std::pair{0, gltfColour("red", 1, 0, 0)}, {1, gltfColour("blue", 0, 0, 1)}}) {
                 auto range = std::make_unique<Polygonal::StaticMesh::DressedPolys>();
                 range->storeMaterial(material);
                 range->firstTri = first;
                 range->triCount = 1;
                 mesh->editDressedPolys().push_back(std::move(range));
             }
             auto* occurrence = gltfChild(top, "two");
             new Scene::TessellatedShape(Scene::createPart(occurrence), mesh);
         },
         [](const GLTFReadBack& back, const std::string&) {
             ASSERT_EQ(back.count("materials"), 2u);
             const auto& red = gltfItem(gltfMember(back.root(), "materials"), 0);
             EXPECT_EQ(GLTFReadBack::text(gltfMember(red, "name")), "red");
             expectGLTFNear({gltfMember(gltfMember(red, "pbrMetallicRoughness"), "baseColorFactor").getArray()[0]->getNumber()}, {1});
             const auto& primitives = gltfMember(gltfItem(gltfMember(back.root(), "meshes"), 0), "primitives");
             ASSERT_EQ(primitives.getArray().size(), 3u);
             EXPECT_EQ(GLTFReadBack::integer(gltfMember(gltfPrimitive(back, 0, 0), "material")), 0);
             EXPECT_EQ(GLTFReadBack::integer(gltfMember(gltfPrimitive(back, 0, 1), "material")), 1);
             // The triangle outside every range is kept, without material.
             EXPECT_FALSE(gltfPrimitive(back, 0, 2).hasChild(u"material"));
             expectGLTFNear(back.values(GLTFReadBack::integer(gltfMember(gltfPrimitive(back, 0, 2), "indices"))), {1, 4, 5});
         }},
        {"lines and points", 0,
         [](Scene::Occurrence* top) {
             auto* mesh = new Polygonal::StaticMesh();
             mesh->editLinesVertices() = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
             mesh->editLines() = {{0, 1, 2, 3}};
             mesh->editPoints() = {{5, 5, 5}, {6, 6, 6}};
             new Scene::TessellatedShape(Scene::createPart(gltfChild(top, "wire")), mesh);
         },
         [](const GLTFReadBack& back, const std::string&) {
             const auto& lines = gltfPrimitive(back, 0, 0);
             const auto& points = gltfPrimitive(back, 0, 1);
             EXPECT_EQ(GLTFReadBack::integer(gltfMember(lines, "mode")), 1);
             EXPECT_EQ(GLTFReadBack::integer(gltfMember(points, "mode")), 0);
             expectGLTFNear(back.values(GLTFReadBack::integer(gltfMember(lines, "indices"))), {0, 1, 1, 2, 2, 3});
             expectGLTFNear(back.values(gltfAttribute(points, "POSITION")), {5, 5, 5, 6, 6, 6});
         }},
        {"textured PBR with tiling 1.5", 2,
         [](Scene::Occurrence* top) {
             auto* mesh = new Polygonal::StaticMesh();
             mesh->editVertices() = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
             mesh->editQuadrangles() = {{0, 1, 2, 3}};
             mesh->addUVChannel(0);
             mesh->editUVs(0) = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
             auto* pbr = gltfLibrary().createMaterial("wood", gltfLibrary().getPattern("PBR"), true);
             pbr->getProperty("albedo").set(Mtl::ColorOrTexture(Mtl::TextureDef(gltfImage("wood"), {1.5, 1.5}, {0, 0}, 0)));
             pbr->getProperty("metallic").set(Mtl::CoeffOrTexture(0.25));
             pbr->getProperty("roughness").set(Mtl::CoeffOrTexture(0.5));
             auto* occurrence = gltfChild(top, "board");
             occurrence->setMaterial(pbr);
             new Scene::TessellatedShape(Scene::createPart(occurrence), mesh);
         },
         [](const GLTFReadBack& back, const std::string& path) {
             const auto& pbr = gltfMember(gltfItem(gltfMember(back.root(), "materials"), 0), "pbrMetallicRoughness");
             const auto& transform = gltfMember(gltfMember(gltfMember(pbr, "baseColorTexture"), "extensions"), "KHR_texture_transform");
             // Tiled 1.5 times from the bottom of the image: in glTF's
             // top-down coordinates the offset is 1 - 1.5 - 0.
             expectGLTFNear({gltfMember(transform, "offset").getArray()[0]->getNumber(),
                             gltfMember(transform, "offset").getArray()[1]->getNumber(),
                             gltfMember(transform, "scale").getArray()[1]->getNumber()},
                            {0, -0.5, 1.5});
             EXPECT_EQ(GLTFReadBack::text(gltfItem(gltfMember(back.root(), "extensionsUsed"), 0)), "KHR_texture_transform");
             expectGLTFNear({gltfMember(pbr, "metallicFactor").getNumber(), gltfMember(pbr, "roughnessFactor").getNumber()},
                            {0.25, 0.5});
             ASSERT_EQ(back.count("images"), 1u);
             const auto& picture = gltfItem(gltfMember(back.root(), "images"), 0);
             if (picture.hasChild(u"uri"))
                 EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(path).parent_path() /
                                                     GLTFReadBack::text(gltfMember(picture, "uri"))));
             else
                 EXPECT_EQ(GLTFReadBack::text(gltfMember(picture, "mimeType")), "image/png");
         }},
        {"empty sub-tree", 0,
         [](Scene::Occurrence* top) { gltfChild(gltfChild(top, "group"), "empty"); },
         [](const GLTFReadBack& back, const std::string& path) {
             EXPECT_EQ(back.count("nodes"), 3u);
             EXPECT_EQ(back.count("meshes"), 0u);
             // No binary data: no buffer at all, no ".bin", no BIN chunk.
             EXPECT_EQ(back.count("buffers"), 0u);
             EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(path).replace_extension(".bin")));
         }},
        {"names with quote, backslash, tab and UTF-8", 1,
         [](Scene::Occurrence* top) {
             auto* occurrence = gltfPartWith(top, "say \"hi\"\\\tcaf\xC3\xA9", gltfTriangle());
             occurrence->setMaterial(gltfColour("m\"\\\t\xE2\x9C\x93", 0, 1, 0));
         },
         [](const GLTFReadBack& back, const std::string&) {
             const auto& node = gltfItem(gltfMember(back.root(), "nodes"), 1);
             EXPECT_EQ(gltfMember(node, "name").getString(), u"say \"hi\"\\\tcaf\u00E9");
             EXPECT_EQ(gltfMember(gltfItem(gltfMember(back.root(), "materials"), 0), "name").getString(), u"m\"\\\t\u2713");
         }},
        {"instances with different materials", 3,
         [](Scene::Occurrence* top) {
             Scene::Occurrence* prototype = gltfPartWith(nullptr, "shared", gltfTriangle());
             gltfChild(top, "redOne", prototype)->setMaterial(gltfColour("red", 1, 0, 0));
             gltfChild(top, "blueOne", prototype)->setMaterial(gltfColour("blue", 0, 0, 1));
             gltfChild(top, "blueTwo", prototype)->setMaterial(gltfColour("blue2", 0, 0, 1));
             Scene::Occurrence* again = gltfChild(top, "redTwo", prototype);
             again->setMaterial(gltfColour("red", 1, 0, 0));
             again->setVisible(Core::InheritableBool::False);
         },
         [](const GLTFReadBack& back, const std::string&) {
             // One mesh per (shape, material); the hidden one is left out.
             EXPECT_EQ(back.count("meshes"), 3u);
             EXPECT_EQ(back.count("nodes"), 4u);
             for (std::size_t m = 0; m < 3; ++m)
                 EXPECT_EQ(GLTFReadBack::integer(gltfMember(gltfPrimitive(back, m, 0), "material")), static_cast<int>(m));
         }},
        {"skin", 1,
         [](Scene::Occurrence* top) {
             Scene::Occurrence* hip = gltfChild(top, "hip");
             Scene::Occurrence* knee = gltfChild(hip, "knee");
             knee->setTransform(Geom::Matrix4::translation({0, 1, 0}));
             auto* hipJoint = (new Scene::JointComponent(hip))->getJoint();
             auto* kneeJoint = (new Scene::JointComponent(knee))->getJoint();
             Polygonal::StaticMesh* mesh = gltfTriangle();
             mesh->addJoint(hipJoint, Geom::Matrix4(), false);
             mesh->addJoint(kneeJoint, Geom::Matrix4::translation({0, -1, 0}), false);
             // The hip listed a second time: written once, its influences follow.
             mesh->addJoint(hipJoint, Geom::Matrix4(), false);
             mesh->editJointIndices() = {{0, 0, 0, 0}, {1, 2, 0, 0}, {1, 7, 0, 0}};
             mesh->editJointWeights() = {Geom::Vector4F(1.f, 0.f, 0.f, 0.f), Geom::Vector4F(1.f, 1.f, 0.f, 0.f),
                                         Geom::Vector4F(2.f, 3.f, 0.f, 0.f)};
             gltfPartWith(top, "leg", mesh);
         },
         [](const GLTFReadBack& back, const std::string&) {
             ASSERT_EQ(back.count("skins"), 1u);
             const auto& skin = gltfItem(gltfMember(back.root(), "skins"), 0);
             ASSERT_EQ(gltfMember(skin, "joints").getArray().size(), 2u);
             EXPECT_EQ(GLTFReadBack::integer(gltfItem(gltfMember(skin, "joints"), 0)), 1);
             EXPECT_EQ(GLTFReadBack::integer(gltfItem(gltfMember(skin, "joints"), 1)), 2);
             const auto& p = gltfPrimitive(back, 0, 0);
             expectGLTFNear(back.values(gltfAttribute(p, "JOINTS_0")), {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
             // Normalised; the influence on a joint past the list is dropped.
             expectGLTFNear(back.values(gltfAttribute(p, "WEIGHTS_0")), {1, 0, 0, 0, 0.5, 0.5, 0, 0, 1, 0, 0, 0});
             const std::vector<double> binds = back.values(GLTFReadBack::integer(gltfMember(skin, "inverseBindMatrices")));
             ASSERT_EQ(binds.size(), 32u);
             EXPECT_EQ(binds[16 + 13], -1.0);
         }},
        {"animation", 1,
         [](Scene::Occurrence* top) {
             Scene::Occurrence* wheel = gltfPartWith(top, "wheel", gltfTriangle());
             Scene::Animation* animation = Scene::AnimationLibrary::scene().createAnimation("Slide", "");
             auto* binder = dynamic_cast<Scene::AnimPropertyBinderMatrix4*>(animation->getOrCreateBinder(wheel, "Transform"));
             Scene::AnimChannelMatrix4* channel = binder->getMatrixChannel();
             // A key before 0 is left out: glTF times start at 0.
             channel->getTranslation()->addKeyframes(-500, {-5, 0, 0}, 1);
             channel->getTranslation()->addKeyframes(0, {0, 0, 0}, 1);
             channel->getTranslation()->addKeyframes(1500, {10, 0, 0}, 1);
             channel->getRotation()->addKeyframes(0, {0, 0, 0}, 1);
             channel->getRotation()->addKeyframes(1500, {0, 0, M_PI / 2}, 1);
         },
         [](const GLTFReadBack& back, const std::string&) {
             ASSERT_EQ(back.count("animations"), 1u);
             const auto& animation = gltfItem(gltfMember(back.root(), "animations"), 0);
             EXPECT_EQ(GLTFReadBack::text(gltfMember(animation, "name")), "Slide");
             ASSERT_EQ(gltfMember(animation, "channels").getArray().size(), 3u);
             const auto& translation = gltfItem(gltfMember(animation, "channels"), 0);
             const int node = GLTFReadBack::integer(gltfMember(gltfMember(translation, "target"), "node"));
             // The animated node is written with translation, rotation and scale.
             const auto& animated = gltfItem(gltfMember(back.root(), "nodes"), static_cast<std::size_t>(node));
             EXPECT_FALSE(animated.hasChild(u"matrix"));
             EXPECT_TRUE(animated.hasChild(u"rotation"));
             const auto& sampler = gltfItem(gltfMember(animation, "samplers"), 0);
             expectGLTFNear(back.values(GLTFReadBack::integer(gltfMember(sampler, "input"))), {0, 1.5});
             expectGLTFNear(back.values(GLTFReadBack::integer(gltfMember(sampler, "output"))), {0, 0, 0, 10, 0, 0});
             const auto& rotation = gltfItem(gltfMember(animation, "samplers"), 1);
             const double half = std::sqrt(0.5);
             expectGLTFNear(back.values(GLTFReadBack::integer(gltfMember(rotation, "output"))),
                            {0, 0, 0, 1, 0, 0, half, half});
         }},
        {"mirrored part with tangents", 1,
         [](Scene::Occurrence* top) {
             Polygonal::StaticMesh* mesh = gltfTriangle();
             mesh->editTangents() = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, -1}};
             Scene::Occurrence* occurrence = gltfPartWith(top, "mirrored", mesh);
             auto* part = dynamic_cast<Scene::Part*>(occurrence->getComponent(Scene::TypeCode::Part, false));
             part->setTransform(Geom::Matrix4::scaling3(-1, 1, 1));
         },
         [](const GLTFReadBack& back, const std::string&) {
             const auto& p = gltfPrimitive(back, 0, 0);
             expectGLTFNear(back.values(gltfAttribute(p, "POSITION")), {0, 0, 0, -1, 0, 0, 0, 1, 0});
             // The normal stays +z (the inverse transpose of a mirror in x).
             expectGLTFNear(back.values(gltfAttribute(p, "NORMAL")), {0, 0, 1, 0, 0, 1, 0, 0, 1});
             // Tangents mirrored, their handedness turned.
             expectGLTFNear(back.values(gltfAttribute(p, "TANGENT")), {-1, 0, 0, -1, -1, 0, 0, -1, -1, 0, 0, 1});
             // The winding turns so that the face still faces +z.
             expectGLTFNear(back.values(GLTFReadBack::integer(gltfMember(p, "indices"))), {0, 2, 1});
         }},
    };
}

class GLTFFixtureExport : public GLTFExportTest, public ::testing::WithParamInterface<GLTFFixtureCase> {};

TEST_P(GLTFFixtureExport, PassesTheValidatorDrawsItsTrianglesAndHoldsTheSceneValues) {
    const GLTFFixtureCase& fixture = GetParam();
    Scene::Occurrence* top = gltfChild(root(), "Export");
    fixture.build(top);
    for (const char* extension : {".gltf", ".glb"}) {
        SCOPED_TRACE(std::string(fixture.name) + extension);
        std::string name = fixture.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        const std::string path = exportTo(top, name + extension);
        const GLTFReadBack back = Testing::readGLTF(path);
        fixture.check(back, path);
        Testing::checkGLTFWithTools(path, fixture.triangles);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GLTFFixtureExport, ::testing::ValuesIn(gltfFixtureCases()),
                         [](const ::testing::TestParamInfo<GLTFFixtureCase>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != '\0' && *c != ','; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

TEST_F(GLTFExportTest, InvisibleRootGivesAValidSceneWithoutNodes) {
    Scene::Occurrence* top = gltfChild(root(), "hidden");
    gltfPartWith(top, "tri", gltfTriangle());
    top->setVisible(Core::InheritableBool::False);
    for (const char* name : {"hidden.gltf", "hidden.glb"}) {
        const std::string path = exportTo(top, name);
        const GLTFReadBack back = Testing::readGLTF(path);
        EXPECT_EQ(back.count("nodes"), 0u);
        EXPECT_FALSE(gltfItem(gltfMember(back.root(), "scenes"), 0).hasChild(u"nodes"));
        Testing::checkGLTFWithTools(path, 0);
    }
}

TEST_F(GLTFExportTest, ValuesThatAreNotFiniteFailNamingTheOccurrenceAndWriteNothing) {
    Polygonal::StaticMesh* mesh = gltfTriangle();
    mesh->editVertices()[1].y = std::numeric_limits<double>::quiet_NaN();
    gltfPartWith(root(), "broken", mesh);
    for (const char* name : {"nan.gltf", "nan.glb"}) {
        EXPECT_NE(Tests::messageOf<ExceptionIO>([&] { exportTo(root(), name); }).find("'broken'"), std::string::npos);
    }
    EXPECT_TRUE(folderEntries().empty());
}

// A GLB limited to fewer bytes than the export needs.
class SmallLimitGLTFFile : public GLTFFile {
public:
    using GLTFFile::GLTFFile;
    std::uint64_t glbSizeLimit() const override { return 200; }
};

TEST_F(GLTFExportTest, GLBPastTheSizeLimitFailsBeforeWritingAndPointsToGLTF) {
    gltfPartWith(root(), "tri", gltfTriangle());
    SmallLimitGLTFFile file(true, folder.file("big.glb"));
    EXPECT_NE(Tests::messageOf<ExceptionIO>([&] { file.exportScene(root()); }).find("4 GiB: export to .gltf instead"),
              std::string::npos);
    EXPECT_TRUE(folderEntries().empty());
}

TEST(GLTFViewLayout, OffsetsPast4GiBAreExact) {
    const std::uint64_t gib = 1ull << 30;
    const std::vector<std::uint64_t> offsets = layOutGLTFViews({3 * gib + 1, 2 * gib + 2, 5, 0, 8});
    const std::vector<std::uint64_t> expected = {0, 3 * gib + 4, 5 * gib + 8, 5 * gib + 16, 5 * gib + 16,
                                                 5 * gib + 24};
    EXPECT_EQ(offsets, expected);
}

// Fails to write any PNG image (after the buffer file was written).
class FailingImageGLTFFile : public GLTFFile {
public:
    using GLTFFile::GLTFFile;

protected:
    bool writeBlock(Core::ReplacingFile& target, const void* data, std::size_t size) override {
        const bool png = size >= 4 && std::memcmp(data, "\x89PNG", 4) == 0;
        return !png && GLTFFile::writeBlock(target, data, size);
    }
};

TEST_F(GLTFExportTest, FailingImageWriteLeavesThePreviousFilesUnchanged) {
    Scene::Occurrence* board = gltfPartWith(root(), "board", gltfTriangle());
    auto* unlit = gltfLibrary().createMaterial("picture", gltfLibrary().getPattern("unlittexture"), true);
    unlit->getProperty("unlittexture").set(Mtl::TextureDef(gltfImage("picture"), {1, 1}, {0, 0}, 0));
    board->setMaterial(unlit);
    folder.write("model.gltf", "old document");
    folder.write("model.bin", "old buffer");
    FailingImageGLTFFile file(false, folder.file("model.gltf"));
    EXPECT_THROW(file.exportScene(root()), ExceptionIO);
    EXPECT_EQ(Testing::gltfFileBytes(folder.file("model.gltf")), "old document");
    EXPECT_EQ(Testing::gltfFileBytes(folder.file("model.bin")), "old buffer");
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"model.bin", "model.gltf"}));

    // Written for real, the image sits beside the document.
    const std::string path = exportTo(root(), "model.gltf");
    EXPECT_TRUE(std::filesystem::exists(folder.file("picture.png")));
    Testing::checkGLTFWithTools(path, 1);
}

TEST_F(GLTFExportTest, ImageNamesAreMadeSafeUniqueAndPercentEncoded) {
    Mtl::ImageRef* first = gltfImage("../wood");
    Mtl::ImageRef* second = gltfImage("../wood");
    Mtl::ImageRef* third = gltfImage("a b%");
    int index = 0;
    for (Mtl::ImageRef* picture : {first, second, third}) {
        auto* occurrence = gltfPartWith(root(), "part" + std::to_string(index), gltfTriangle());
        auto* unlit = gltfLibrary().createMaterial("unlit" + std::to_string(index++),
                                               gltfLibrary().getPattern("unlittexture"), true);
        unlit->getProperty("unlittexture").set(Mtl::TextureDef(picture, {1, 1}, {0, 0}, 0));
        occurrence->setMaterial(unlit);
    }
    const std::string path = exportTo(root(), "names.gltf");
    const GLTFReadBack back = Testing::readGLTF(path);
    std::vector<std::string> uris;
    for (std::size_t i = 0; i < back.count("images"); ++i)
        uris.push_back(GLTFReadBack::text(gltfMember(gltfItem(gltfMember(back.root(), "images"), i), "uri")));
    EXPECT_EQ(uris, (std::vector<std::string>{".._wood.png", ".._wood.png_0.png", "a%20b%25.png"}));
    EXPECT_TRUE(std::filesystem::exists(folder.file("a b%.png")));
    Testing::checkGLTFWithTools(path, 3);
}

// A zero normal takes its faces' normal; a mesh whose only UVs are in
// channel 1 still gives TEXCOORD_0 (glTF requires it beside TEXCOORD_1).
TEST_F(GLTFExportTest, ZeroNormalsAndALoneSecondUVChannelAreMadeValid) {
    auto* mesh = new Polygonal::StaticMesh();
    mesh->editVertices() = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    mesh->editTriangles() = {{0, 1, 2}};
    mesh->editNormals() = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    mesh->addUVChannel(1);
    mesh->editUVs(1) = {{0, 0}, {1, 0}, {0, 1}};
    gltfPartWith(root(), "side", mesh);
    const std::string path = exportTo(root(), "side.glb");
    const GLTFReadBack back = Testing::readGLTF(path);
    const auto& p = gltfPrimitive(back, 0, 0);
    expectGLTFNear(back.values(gltfAttribute(p, "NORMAL")), {1, 0, 0, 1, 0, 0, 1, 0, 0});
    expectGLTFNear(back.values(gltfAttribute(p, "TEXCOORD_0")), {0, 1, 1, 1, 0, 0});
    expectGLTFNear(back.values(gltfAttribute(p, "TEXCOORD_1")), {0, 1, 1, 1, 0, 0});
    Testing::checkGLTFWithTools(path, 1);
}

// Metallic and roughness textures share one image made for the export only
// (roughness in green, metallic in blue); images of different sizes cannot
// be merged. A textured standard material keeps its alpha as a factor.
TEST_F(GLTFExportTest, MetallicRoughnessMergeAndTexturedAlpha) {
    Scene::Occurrence* plate = gltfPartWith(root(), "plate", gltfTriangle());
    auto* pbr = gltfLibrary().createMaterial("steel", gltfLibrary().getPattern("PBR"), true);
    pbr->getProperty("albedo").set(Mtl::ColorOrTexture(CoreI::Color(0.5, 0.5, 0.5)));
    pbr->getProperty("metallic").set(Mtl::CoeffOrTexture(Mtl::TextureDef(gltfImage("metal"), {1, 1}, {0, 0}, 0)));
    pbr->getProperty("roughness").set(Mtl::CoeffOrTexture(0.4));
    plate->setMaterial(pbr);
    Scene::Occurrence* glass = gltfPartWith(root(), "glass", gltfTriangle());
    auto* standard = gltfLibrary().createStandardMaterial(
        "glass", Mtl::ColorOrTexture(Mtl::TextureDef(gltfImage("pane"), {1, 1}, {0, 0}, 0)),
        Mtl::ColorOrTexture(CoreI::Color(0, 0, 0)), Mtl::ColorOrTexture(CoreI::Color(0, 0, 0)),
        Mtl::ColorOrTexture(CoreI::Color(0, 0, 0)), 10, 0.25, true);
    glass->setMaterial(standard);

    std::vector<Mtl::ImageRef*> before;
    Mtl::OrmelMaterial::instance()->getImageDB().listImages(before);
    const std::string path = exportTo(root(), "merged.glb");
    std::vector<Mtl::ImageRef*> after;
    Mtl::OrmelMaterial::instance()->getImageDB().listImages(after);
    EXPECT_EQ(after.size(), before.size()) << "the merged image stays private to the export";

    const GLTFReadBack back = Testing::readGLTF(path);
    const auto& steel = gltfMember(gltfItem(gltfMember(back.root(), "materials"), 0), "pbrMetallicRoughness");
    EXPECT_TRUE(steel.hasChild(u"metallicRoughnessTexture"));
    EXPECT_FALSE(steel.hasChild(u"metallicFactor"));
    expectGLTFNear({gltfMember(steel, "roughnessFactor").getNumber()}, {0.4});
    const auto& pane = gltfMember(gltfItem(gltfMember(back.root(), "materials"), 1), "pbrMetallicRoughness");
    expectGLTFNear({gltfMember(pane, "baseColorFactor").getArray()[3]->getNumber()}, {0.75});
    EXPECT_EQ(back.count("images"), 2u);
    Testing::checkGLTFWithTools(path, 2);

    Core::Image small(2, 2, 8, 3, nullptr, false);
    pbr->getProperty("roughness").set(Mtl::CoeffOrTexture(
        Mtl::TextureDef(Mtl::OrmelMaterial::instance()->getImageDB().addImage("rough", small), {1, 1}, {0, 0}, 0)));
    EXPECT_EQ(Tests::messageOf<ExceptionIO>([&] { exportTo(root(), "refused.glb"); }),
              "metallic and roughness image have different resolutions, cannot merge them");
    EXPECT_FALSE(std::filesystem::exists(folder.file("refused.glb")));
}

} // namespace
} // namespace Ormel::IO
