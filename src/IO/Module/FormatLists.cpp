#include "IO/Module/OrmelIO.h"

namespace Ormel::IO {

std::vector<FormatEntry> OrmelIO::buildImportFormatList() const {
    return {
        {"Ormel", {"*.olm"}},
        {"FBX", {"*.fbx"}},
        {"IGES", {"*.igs", "*.iges"}},
        {"STEP", {"*.stp", "*.step", "*.stpz", "*.stepz"}},
        {"IFC", {"*.ifc"}},
        {"U3D", {"*.u3d"}},
        {"Rhino", {"*.3dm"}},
        {"3dxml", {"*.3dxml"}},
        {"VRML", {"*.wrl", "*.vrml"}},
        {"COLLADA", {"*.dae"}},
        {"Stereolithography", {"*.stl"}},
        {"E57", {"*.e57"}},
        {"PTS", {"*.pts"}},
        {"JT", {"*.jt"}},
        {"Parasolid", {"*.x_t", "*.x_b", "*.p_t", "*.p_b", "*.xmt", "*.xmt_txt", "*.xmt_bin"}},
        {"PLMXML", {"*.plmxml"}},
        {"OBJ", {"*.obj"}},
        {"CSB", {"*.csb"}},
        {"GLTF", {"*.gltf", "*.glb"}},
        {"Prc", {"*.prc"}},
        {"3DS", {"*.3ds"}},
        {"USD", {"*.usd", "*.usdz", "*.usda", "*.usdc"}},
        {"RVM", {"*.rvm"}},
        {"CATIA V5", {"*.CATProduct", "*.CATPart", "*.cgr", "*.CATShape"}},
        {"CATIA V4", {"*.model", "*.session"}},
        {"SolidWorks", {"*.sldasm", "*.sldprt"}},
        {"Creo", {"*.prt", "*.asm.*", "*.prt.*", "*.neu.*", "*.xas.*", "*.xpr.*"}},
        {"SolidEdge", {"*.asm", "*.par", "*.pwd", "*.psm"}},
        {"ACIS SAT", {"*.sat", "*.sab"}},
        {"PTX", {"*.ptx"}},
        {"VDA-FS", {"*.vda"}},
        {"AutoCAD", {"*.dwg", "*.dxf"}},
        {"Revit", {"*.rvt", "*.rfa"}},
        {"Inventor", {"*.ipt", "*.iam"}},
        {"Alias", {"*.wire"}},
        {"ReCap", {"*.rcp", "*.rcs"}},
        {"VRED", {"*.vpb"}},
        {"Sketchup", {"*.skp"}},
        {"Pdf", {"*.pdf"}},
    };
}

std::vector<FormatEntry> OrmelIO::buildExportFormatList() const {
    return {
        {"Ormel", {"*.olm"}},
        {"FBX", {"*.fbx"}},
        {"3dxml", {"*.3dxml"}},
        {"COLLADA", {"*.dae"}},
        {"Stereolithography", {"*.stl"}},
        {"JT", {"*.jt"}},
        {"OBJ", {"*.obj"}},
        {"GLTF", {"*.gltf"}},
        {"GLTF Binary", {"*.glb"}},
        {"USD", {"*.usdz", "*.usda", "*.usdc"}},
        {"VRML", {"*.wrl", "*.vrml"}},
        {"Prc", {"*.prc"}},
        {"Pdf", {"*.pdf"}},
    };
}

} // namespace Ormel::IO
