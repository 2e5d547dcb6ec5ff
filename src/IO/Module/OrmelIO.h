#pragma once
// The IO module object: registers the module with the Core under the name
// "IO" and holds the 34 import and export settings. Scripts read and write
// them as text through the Core's module-property functions; the format
// factory, the import road and the readers and writers read the members
// directly from the singleton (there are no per-setting accessors). Settings
// start from their initial values at every start and are not stored; no
// lock guards them.

#include "Core/Entities/Module.h"
#include "Core/Entities/PropertyKinds.h"
#include "Core/Memory/Singleton.h"
#include "Core/Utilities/Color.h"
#include "Geom/AABB.h"
#include "Geom/GeomProperties.h"
#include "Geom/SettingProperties.h"
#include "IO/Module/SettingKinds.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::IO {

// One entry of a format list: a display name and its file-name patterns.
struct FormatEntry {
    std::string name;
    std::vector<std::string> extensions;
};

class OrmelIO : public Core::Singleton<OrmelIO>, public Core::Module {
public:
    // The settings in the order listProperties reports them.
    ORMEL_PROPERTY(LoadHidden, Ormel::Core::BooleanProperty, true, "Import", "False");
    ORMEL_PROPERTY(LoadSuppressed, Ormel::Core::BooleanProperty, true, "Import", "True");
    ORMEL_PROPERTY(LoadConstructionTree, Ormel::Core::BooleanProperty, true, "Import", "True");
    ORMEL_PROPERTY(LoadVariant, Ormel::Core::BooleanProperty, true, "Import", "False");
    ORMEL_PROPERTY(AliasApiDllPath, Ormel::Core::FilePathProperty, true, "Import/Alias", "\"\"");
    ORMEL_PROPERTY(AliasImportMode, Ormel::IO::AliasImportSelectionModeProperty, true, "Import/Alias",
                   Ormel::IO::AliasImportSelectionModeProperty::toString(2));
    ORMEL_PROPERTY(AliasImportEmptyLayer, Ormel::Core::BooleanProperty, true, "Import/Alias", "False");
    ORMEL_PROPERTY(RecapSDKPath, Ormel::Core::DirectoryPathProperty, true, "Import/Recap", "\"\"");
    ORMEL_PROPERTY(RecapLoadPointOfView, Ormel::Core::BooleanProperty, true, "Import/Recap", "False");
    ORMEL_PROPERTY(VredExecutablePath, Ormel::Core::FilePathProperty, true, "Import/Vred", "\"\"");
    ORMEL_PROPERTY(LoadPMI, Ormel::Core::BooleanProperty, true, "Import/PMI", "False");
    ORMEL_PROPERTY(PreferLoadMesh, Ormel::Core::BooleanProperty, true, "Import", "False");
    ORMEL_PROPERTY(PreferAlternativeImporters, Ormel::Core::BooleanProperty, true, "Import", "False");
    ORMEL_PROPERTY(ConvertZupToYup, Ormel::Core::BooleanProperty, true, "Import", "False");
    ORMEL_PROPERTY(FlipCoordinateSystem, Ormel::Core::BooleanProperty, true, "Import", "True");
    ORMEL_PROPERTY(AutoCreateSTLNormals, Ormel::Core::BooleanProperty, true, "Import", "True");
    ORMEL_PROPERTY(ImportAnimations, Ormel::Core::BooleanProperty, true, "Import", "True");
    ORMEL_PROPERTY(AutoTessellate, Ormel::Core::BooleanProperty, true, "Import/AutoTessellate", "False");
    ORMEL_PROPERTY(AutoTessellateRepairTolerance, Ormel::Geom::DistanceProperty, true, "Import/AutoTessellate",
                   Ormel::Geom::DistanceProperty::toString(0.1));
    ORMEL_PROPERTY(AutoTessellateMaxSag, Ormel::Geom::DistanceProperty, true, "Import/AutoTessellate",
                   Ormel::Geom::DistanceProperty::toString(0.2));
    ORMEL_PROPERTY(AutoTessellateMaxAngle, Ormel::Geom::AngleProperty, true, "Import/AutoTessellate",
                   Ormel::Geom::AngleProperty::toString(initialMaxAngle()));
    ORMEL_PROPERTY(AutoTessellateUVMode, Ormel::Tessellate::UVGenerationModeProperty, true,
                   "Import/AutoTessellate", Ormel::Tessellate::UVGenerationModeProperty::toString(0));
    ORMEL_PROPERTY(AutoTessellateUVChannel, Ormel::Core::IntegerProperty, true, "Import/AutoTessellate",
                   Ormel::Core::IntegerProperty::toString(1));
    ORMEL_PROPERTY(AutoTessellateCreateTangents, Ormel::Core::BooleanProperty, true, "Import/AutoTessellate",
                   "False");
    ORMEL_PROPERTY(AutoTessellateCreateFreeEdges, Ormel::Core::BooleanProperty, true, "Import/AutoTessellate",
                   "False");
    ORMEL_PROPERTY(FbxVersion, Ormel::IO::FBXFileVersionProperty, true, "Export",
                   Ormel::IO::FBXFileVersionProperty::toString(9));
    ORMEL_PROPERTY(FbxEmbeddedTextures, Ormel::Core::BooleanProperty, true, "Export", "True");
    ORMEL_PROPERTY(FbxExportAscii, Ormel::Core::BooleanProperty, true, "Export", "False");
    ORMEL_PROPERTY(PMIReplaceBlackColor, Ormel::Core::ColorProperty, true, "Import/PMI",
                   Ormel::Core::ColorProperty::toString(Ormel::CoreI::Color(0, 0, 0)));
    ORMEL_PROPERTY(GLTFExportExtrasProperties, Ormel::Core::BooleanProperty, true, "Export", "False");
    ORMEL_PROPERTY(ExportHiddenParts, Ormel::Core::BooleanProperty, true, "Export", "False");
    ORMEL_PROPERTY(ExportAnimations, Ormel::Core::BooleanProperty, true, "Export", "True");
    ORMEL_PROPERTY(FilterPointCloudBoundingBox, Ormel::Geom::AABBProperty, true, "Import/PointClouds",
                   Ormel::Geom::AABBProperty::toString(Ormel::Geom::AABB()));
    ORMEL_PROPERTY(PointCloudImportMode, Ormel::IO::PointCloudImportSelectionModeProperty, true,
                   "Import/PointClouds", Ormel::IO::PointCloudImportSelectionModeProperty::toString(0));

    ~OrmelIO() override;

    // "IO".
    std::string getModuleName() const override;
    std::string getOwnerName() const override;
    // The base's properties, then the 34 settings in the order above.
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    // Keeps FbxExportAscii and FbxEmbeddedTextures from both being true (the
    // one set last wins), and AliasImportEmptyLayer true only in the mode
    // "Import by layer"; each correction is a notified change.
    void propertyChanged(const std::string& name) override;

    // The session's temporary folder followed by "/IO", created (with its
    // parents) when missing; formed and checked afresh at each call.
    std::string getTemporaryDirectory() const;

    // The fixed lists of importable (39 entries) and exportable (13)
    // formats; a new list at each call, independent of every setting.
    std::vector<FormatEntry> buildImportFormatList() const;
    std::vector<FormatEntry> buildExportFormatList() const;

    // -1 degree, in radians.
    static Geom::Angle initialMaxAngle();

    // The settings, in storage order; read directly by the readers and writers.
    bool loadHidden = false;
    bool loadSuppressed = true;
    bool loadConstructionTree = true;
    bool loadVariant = false;
    bool loadPMI = false;
    CoreI::Color pmiReplaceBlackColor{0, 0, 0};
    std::string aliasApiDllPath;
    std::int32_t aliasImportMode = 2;
    bool aliasImportEmptyLayer = false;
    std::string vredExecutablePath;
    std::string recapSDKPath;
    bool recapLoadPointOfView = false;
    bool preferLoadMesh = false;
    bool preferAlternativeImporters = false;
    bool convertZupToYup = false;
    bool flipCoordinateSystem = true;
    bool autoCreateSTLNormals = true;
    bool autoTessellate = false;
    double autoTessellateRepairTolerance = 0.1;
    double autoTessellateMaxSag = 0.2;
    Geom::Angle autoTessellateMaxAngle = initialMaxAngle();
    std::int32_t autoTessellateUVMode = 0;
    std::int32_t autoTessellateUVChannel = 1;
    // Exposed by no setting; the UV padding of automatic tessellation runs.
    double autoTessellateUVPadding = 0.0;
    bool autoTessellateCreateTangents = false;
    bool autoTessellateCreateFreeEdges = false;
    std::int32_t pointCloudImportMode = 0;
    Geom::AABB filterPointCloudBoundingBox;
    std::int32_t fbxVersion = 9;
    bool fbxEmbeddedTextures = true;
    bool fbxExportAscii = false;
    bool gltfExportExtrasProperties = false;
    bool exportHiddenParts = false;
    bool importAnimations = true;
    bool exportAnimations = true;

protected:
    // Registers the module with the Core, then the module's own formats
    // with the format factory.
    void initialize() override;
    // Unregisters the module from the Core.
    void finalize() override;

private:
    friend class Core::Singleton<OrmelIO>;
    OrmelIO();

    // Stores a boolean setting as a notified change.
    void setNotified(const std::string& name, bool& member, bool value);
};

} // namespace Ormel::IO
