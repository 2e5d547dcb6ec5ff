// The IO module object: its 34 settings as the Core lists, reads and writes
// them, the two change rules, and the texts of the IO enumeration kinds.

#include "IOTestSupport.h"

#include "Core/CoreI/Exception.h"
#include "Core/CoreI/PropertiesApi.h"
#include "Core/Entities/PropertyHandle.h"
#include "Core/OrmelCore.h"
#include "Core/Persistence/RegularFile.h"
#include "Core/Persistence/Serializer.h"
#include "ErrorMessages.h"
#include "Geom/Units.h"

#include <cmath>
#include <memory>

namespace Ormel::IO {
namespace {

class IOSettings : public Testing::IOSession {
protected:
    std::string get(const std::string& name) { return io->getProperty(name).getValueAsString(); }
    bool set(const std::string& name, const std::string& text) {
        return io->getProperty(name).setValueAsString(text, true, false);
    }
};

TEST_F(IOSettings, ListsTheThirtyFourSettingsInOrderWithKindGroupAndDefault) {
    struct SettingRow {
        const char* name;
        int kind;
        const char* group;
        const char* defaultText;
    };
    const SettingRow expected[] = {
        {"LoadHidden", 9, "Import", "False"},
        {"LoadSuppressed", 9, "Import", "True"},
        {"LoadConstructionTree", 9, "Import", "True"},
        {"LoadVariant", 9, "Import", "False"},
        {"AliasApiDllPath", 49, "Import/Alias", "\"\""},
        {"AliasImportMode", 64, "Import/Alias", "Import by layer (one part by layer)"},
        {"AliasImportEmptyLayer", 9, "Import/Alias", "False"},
        {"RecapSDKPath", 50, "Import/Recap", "\"\""},
        {"RecapLoadPointOfView", 9, "Import/Recap", "False"},
        {"VredExecutablePath", 49, "Import/Vred", "\"\""},
        {"LoadPMI", 9, "Import/PMI", "False"},
        {"PreferLoadMesh", 9, "Import", "False"},
        {"PreferAlternativeImporters", 9, "Import", "False"},
        {"ConvertZupToYup", 9, "Import", "False"},
        {"FlipCoordinateSystem", 9, "Import", "True"},
        {"AutoCreateSTLNormals", 9, "Import", "True"},
        {"ImportAnimations", 9, "Import", "True"},
        {"AutoTessellate", 9, "Import/AutoTessellate", "False"},
        {"AutoTessellateRepairTolerance", 18, "Import/AutoTessellate", "0.100000"},
        {"AutoTessellateMaxSag", 18, "Import/AutoTessellate", "0.200000"},
        {"AutoTessellateMaxAngle", 17, "Import/AutoTessellate", "-1.000000"},
        {"AutoTessellateUVMode", 51, "Import/AutoTessellate", "NoUV"},
        {"AutoTessellateUVChannel", 2, "Import/AutoTessellate", "1"},
        {"AutoTessellateCreateTangents", 9, "Import/AutoTessellate", "False"},
        {"AutoTessellateCreateFreeEdges", 9, "Import/AutoTessellate", "False"},
        {"FbxVersion", 52, "Export", "2020"},
        {"FbxEmbeddedTextures", 9, "Export", "True"},
        {"FbxExportAscii", 9, "Export", "False"},
        {"PMIReplaceBlackColor", 14, "Import/PMI", "[0.000000, 0.000000, 0.000000]"},
        {"GLTFExportExtrasProperties", 9, "Export", "False"},
        {"ExportHiddenParts", 9, "Export", "False"},
        {"ExportAnimations", 9, "Export", "True"},
        {"FilterPointCloudBoundingBox", 38, "Import/PointClouds", nullptr},
        {"PointCloudImportMode", 65, "Import/PointClouds", "Import point cloud"},
    };
    std::vector<Core::PropertyHandle> handles;
    io->listProperties(handles);
    ASSERT_EQ(handles.size(), std::size(expected));
    for (std::size_t i = 0; i < handles.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(handles[i].getName(), expected[i].name);
        EXPECT_EQ(handles[i].getTypeCode(), expected[i].kind);
        EXPECT_EQ(handles[i].getGroup(), expected[i].group);
        if (expected[i].defaultText != nullptr) {
            EXPECT_EQ(handles[i].getDefaultValue(), expected[i].defaultText);
            // A fresh module holds its initial values.
            EXPECT_EQ(handles[i].getValueAsString(), expected[i].defaultText);
        }
    }
    // The empty box: low 1e12, high -1e12 on every axis, read back alike.
    Geom::AABB box;
    ASSERT_TRUE(Geom::AABBProperty::fromString(get("FilterPointCloudBoundingBox"), box));
    EXPECT_EQ(box.low.x, 1e12);
    EXPECT_EQ(box.high.z, -1e12);
    EXPECT_EQ(io->getModuleName(), "IO");
    EXPECT_EQ(Core::OrmelCore::instance()->findModule("IO"), io);
}

TEST_F(IOSettings, FbxAsciiAndEmbeddedTexturesAreNeverBothOn) {
    ASSERT_TRUE(set("FbxExportAscii", "True"));
    EXPECT_EQ(get("FbxExportAscii"), "True");
    EXPECT_EQ(get("FbxEmbeddedTextures"), "False");
    ASSERT_TRUE(set("FbxEmbeddedTextures", "True"));
    EXPECT_EQ(get("FbxEmbeddedTextures"), "True");
    EXPECT_EQ(get("FbxExportAscii"), "False");
    // With textures off, ascii on changes nothing else.
    ASSERT_TRUE(set("FbxEmbeddedTextures", "False"));
    ASSERT_TRUE(set("FbxExportAscii", "True"));
    EXPECT_EQ(get("FbxEmbeddedTextures"), "False");
    ASSERT_TRUE(set("FbxExportAscii", "False"));
    ASSERT_TRUE(set("FbxEmbeddedTextures", "True"));
}

TEST_F(IOSettings, EmptyAliasLayersAreKeptOnlyInImportByLayer) {
    ASSERT_TRUE(set("AliasImportEmptyLayer", "True"));
    EXPECT_EQ(get("AliasImportEmptyLayer"), "True") << "accepted while the mode is 2";
    ASSERT_TRUE(set("AliasImportMode", "Import by layer"));
    EXPECT_EQ(get("AliasImportEmptyLayer"), "True");
    ASSERT_TRUE(set("AliasImportMode", "Import by object"));
    EXPECT_EQ(get("AliasImportEmptyLayer"), "False");
    ASSERT_TRUE(set("AliasImportMode", "Import by layer"));
    ASSERT_TRUE(set("AliasImportEmptyLayer", "True"));
    ASSERT_TRUE(set("AliasImportMode", "Import by layer (one part by layer)"));
    EXPECT_EQ(get("AliasImportEmptyLayer"), "False");
}

TEST_F(IOSettings, AnglesTravelInDegreesAndLengthsUnconverted) {
    ASSERT_TRUE(set("AutoTessellateMaxAngle", "30"));
    EXPECT_NEAR(io->autoTessellateMaxAngle.value, 30 * std::acos(-1.0) / 180, 1e-15);
    EXPECT_EQ(get("AutoTessellateMaxAngle"), "30.000000");
    ASSERT_TRUE(set("AutoTessellateMaxSag", "0.5"));
    EXPECT_EQ(io->autoTessellateMaxSag, 0.5);
    ASSERT_TRUE(set("AutoTessellateMaxAngle", "-1"));
    ASSERT_TRUE(set("AutoTessellateMaxSag", "0.2"));
}

TEST_F(IOSettings, RejectedTextsLeaveTheSettingAndSetFails) {
    struct RejectedText {
        const char* setting;
        const char* text;
    };
    const RejectedText rejected[] = {
        {"FbxVersion", "2010"},         {"FbxVersion", "2021"},         {"FbxVersion", " 2015"},
        {"FbxVersion", "20150"},        {"AliasImportMode", "import by layer"},
        {"PointCloudImportMode", "Import"}, {"AutoTessellateUVMode", "nouv"}, {"LoadHidden", "maybe"},
    };
    for (const RejectedText& row : rejected) {
        SCOPED_TRACE(std::string(row.setting) + " <- " + row.text);
        const std::string before = get(row.setting);
        EXPECT_FALSE(set(row.setting, row.text));
        EXPECT_EQ(get(row.setting), before);
    }
    EXPECT_EQ(Tests::messageOf<CoreI::Exception>([] {
                  CoreI::setModuleProperty(CoreI::String("IO"), CoreI::String("FbxVersion"), CoreI::String("1999"));
              }),
              "unable to set property 'FbxVersion' of IO to value '1999'");
}

TEST(IOSettingKinds, EnumerationTextsBothWays) {
    std::int32_t value = -1;
    EXPECT_TRUE(FBXFileVersionProperty::fromString("2015", value));
    EXPECT_EQ(value, 4);
    EXPECT_EQ(FBXFileVersionProperty::toString(0), "2011");
    EXPECT_TRUE(AliasImportSelectionModeProperty::fromString("Import by layer", value));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(PointCloudImportSelectionModeProperty::toString(1), "Import bounding box only");
    EXPECT_EQ(PointCloudImportSelectionModeProperty::toString(2), "Import one bounding box by part");
    for (std::int32_t outside : {-1, 10})
        EXPECT_EQ(Tests::messageOf([&] { FBXFileVersionProperty::toString(outside); }), "Should not happen");
    EXPECT_EQ(Tests::messageOf([] { AliasImportSelectionModeProperty::toString(3); }), "Should not happen");
    EXPECT_EQ(Tests::messageOf([] { Tessellate::UVGenerationModeProperty::toString(3); }), "Should not happen");
}

TEST_F(IOSettings, AVirtualCopyOfTheBoxSurvivesItsStream) {
    io->filterPointCloudBoundingBox = Geom::AABB({-1, -2, -3}, {4, 5, 6});
    Core::PropertyHandle handle = io->getProperty("FilterPointCloudBoundingBox");
    std::unique_ptr<Core::VirtualProperty> copy(handle.getTool()->makeVirtualProperty(handle.getValueAddress(), false));
    std::unique_ptr<Core::VirtualProperty> clone(copy->clone());
    EXPECT_EQ(clone->toString(), copy->toString());
    EXPECT_EQ(clone->getName(), "FilterPointCloudBoundingBox");
    const std::string path = folder + "/box.bin";
    {
        Core::RegularFile stream(path);
        stream.open(Core::FILE_MODE_WRITE);
        Core::Serializer writer(&stream);
        copy->write(writer);
        stream.close();
    }
    Core::RegularFile stream(path);
    stream.open(Core::FILE_MODE_READ);
    Core::Serializer reader(&stream);
    OrmelIO::FilterPointCloudBoundingBox_Virtual_Property fresh;
    fresh.read(reader);
    EXPECT_EQ(fresh.toString(), copy->toString());
    io->filterPointCloudBoundingBox = Geom::AABB();
}

TEST_F(IOSettings, TheModuleTemporaryFolderNeedsAStartedSession) {
    if (!Core::OrmelCore::instance()->getTempDirectory().empty())
        GTEST_SKIP() << "the session has a temporary folder";
    EXPECT_EQ(Tests::messageOf([&] { io->getTemporaryDirectory(); }),
              "The session has no temporary directory");
}

} // namespace
} // namespace Ormel::IO
