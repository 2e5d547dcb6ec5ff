// The engine's own file formats of this build, registered with the format
// factory when the IO module starts. A format whose reader and writer are
// not written yet is a placeholder that answers "Not yet implemented".

#include "Core/Exception.h"
#include "IO/Factory/FormatRegistry.h"
#include "IO/Formats/GLTF/GLTFFile.h"
#include "IO/Formats/Stl/StlFile.h"

namespace Ormel::IO {

void registerOwnFormats() {
    const FormatCreator notYetImplemented = [](bool) -> IOFile* {
        throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
    };
    for (const char* className :
         {"WebFile", "IgesFile", "StepFile", "IfcFile", "File3dm", "File3dxml", "PLMXmlFile", "PtsFile",
          "PtxFile", "RvmFile", "JtOpenFile", "VpbFile", "WireFile", "ParasolidFile", "StlFile", "CsbFile",
          "RecapFile", "VrmlFile", "ObjFile", "FBXFile", "CGRFile", "U3DFile", "E57File", "UsdzFile", "UsdFile",
          "PdfFile", "GLTFFile", "SketchupFile", "OlmSceneImporter", "OlmSceneExporter"})
        registerOwnFormat(className, notYetImplemented);
    registerOwnFormat("StlFile", [](bool) -> IOFile* { return new StlFile(); });
    registerOwnFormat("GLTFFile", [](bool binary) -> IOFile* { return new GLTFFile(binary); });
}

} // namespace Ormel::IO
