#include "IO/Module/OrmelIO.h"

#include "Core/Entities/PropertyNotifications.h"
#include "Core/OrmelCore.h"
#include "Core/System/Directories.h"
#include "Core/System/Paths.h"
#include "IO/Factory/FormatRegistry.h"
#include "IO/Module/ExceptionIO.h"

namespace Ormel::IO {

OrmelIO::OrmelIO() = default;

OrmelIO::~OrmelIO() = default;

Geom::Angle OrmelIO::initialMaxAngle() {
    return Geom::Angle{Geom::Angle::fromDegrees(-1.0)};
}

std::string OrmelIO::getModuleName() const {
    return "IO";
}

std::string OrmelIO::getOwnerName() const {
    return "IO";
}

void OrmelIO::listProperties(std::vector<Core::PropertyHandle>& list) {
    Module::listProperties(list);
    list.push_back(LoadHidden_Tool_::handle(this, &loadHidden));
    list.push_back(LoadSuppressed_Tool_::handle(this, &loadSuppressed));
    list.push_back(LoadConstructionTree_Tool_::handle(this, &loadConstructionTree));
    list.push_back(LoadVariant_Tool_::handle(this, &loadVariant));
    list.push_back(AliasApiDllPath_Tool_::handle(this, &aliasApiDllPath));
    list.push_back(AliasImportMode_Tool_::handle(this, &aliasImportMode));
    list.push_back(AliasImportEmptyLayer_Tool_::handle(this, &aliasImportEmptyLayer));
    list.push_back(RecapSDKPath_Tool_::handle(this, &recapSDKPath));
    list.push_back(RecapLoadPointOfView_Tool_::handle(this, &recapLoadPointOfView));
    list.push_back(VredExecutablePath_Tool_::handle(this, &vredExecutablePath));
    list.push_back(LoadPMI_Tool_::handle(this, &loadPMI));
    list.push_back(PreferLoadMesh_Tool_::handle(this, &preferLoadMesh));
    list.push_back(PreferAlternativeImporters_Tool_::handle(this, &preferAlternativeImporters));
    list.push_back(ConvertZupToYup_Tool_::handle(this, &convertZupToYup));
    list.push_back(FlipCoordinateSystem_Tool_::handle(this, &flipCoordinateSystem));
    list.push_back(AutoCreateSTLNormals_Tool_::handle(this, &autoCreateSTLNormals));
    list.push_back(ImportAnimations_Tool_::handle(this, &importAnimations));
    list.push_back(AutoTessellate_Tool_::handle(this, &autoTessellate));
    list.push_back(AutoTessellateRepairTolerance_Tool_::handle(this, &autoTessellateRepairTolerance));
    list.push_back(AutoTessellateMaxSag_Tool_::handle(this, &autoTessellateMaxSag));
    list.push_back(AutoTessellateMaxAngle_Tool_::handle(this, &autoTessellateMaxAngle));
    list.push_back(AutoTessellateUVMode_Tool_::handle(this, &autoTessellateUVMode));
    list.push_back(AutoTessellateUVChannel_Tool_::handle(this, &autoTessellateUVChannel));
    list.push_back(AutoTessellateCreateTangents_Tool_::handle(this, &autoTessellateCreateTangents));
    list.push_back(AutoTessellateCreateFreeEdges_Tool_::handle(this, &autoTessellateCreateFreeEdges));
    list.push_back(FbxVersion_Tool_::handle(this, &fbxVersion));
    list.push_back(FbxEmbeddedTextures_Tool_::handle(this, &fbxEmbeddedTextures));
    list.push_back(FbxExportAscii_Tool_::handle(this, &fbxExportAscii));
    list.push_back(PMIReplaceBlackColor_Tool_::handle(this, &pmiReplaceBlackColor));
    list.push_back(GLTFExportExtrasProperties_Tool_::handle(this, &gltfExportExtrasProperties));
    list.push_back(ExportHiddenParts_Tool_::handle(this, &exportHiddenParts));
    list.push_back(ExportAnimations_Tool_::handle(this, &exportAnimations));
    list.push_back(FilterPointCloudBoundingBox_Tool_::handle(this, &filterPointCloudBoundingBox));
    list.push_back(PointCloudImportMode_Tool_::handle(this, &pointCloudImportMode));
}

void OrmelIO::setNotified(const std::string& name, bool& member, bool value) {
    Core::notifyPropertyWillChange(*this, name);
    beginModification();
    member = value;
    endModification();
    Core::notifyPropertyChanged(*this, name);
}

void OrmelIO::propertyChanged(const std::string& name) {
    if (name == "FbxExportAscii") {
        if (fbxExportAscii && fbxEmbeddedTextures)
            setNotified("FbxEmbeddedTextures", fbxEmbeddedTextures, false);
    } else if (name == "FbxEmbeddedTextures") {
        if (fbxExportAscii && fbxEmbeddedTextures)
            setNotified("FbxExportAscii", fbxExportAscii, false);
    } else if (name == "AliasImportMode") {
        if (aliasImportMode != 1)
            setNotified("AliasImportEmptyLayer", aliasImportEmptyLayer, false);
    }
}

std::string OrmelIO::getTemporaryDirectory() const {
    const std::string session = Core::OrmelCore::instance()->getTempDirectory();
    // Before the start (or after the exit routine) there is no session
    // folder: "/IO" would land at the root of the file system.
    if (session.empty())
        throw ExceptionIO("The session has no temporary directory", "", "", 0);
    const std::string directory = session + "/IO";
    if (!Core::isDirectory(directory))
        Core::createDirectory(directory, false);
    return directory;
}

void OrmelIO::initialize() {
    Core::OrmelCore::instance()->registerModule(this);
    registerOwnFormats();
}

void OrmelIO::finalize() {
    Core::OrmelCore::instance()->unregisterModule(this);
}

} // namespace Ormel::IO
