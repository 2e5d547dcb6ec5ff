#include "IO/Factory/FormatFactory.h"

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/System/Directories.h"
#include "Core/System/Paths.h"
#include "Core/Text/TextConversions.h"
#include "Core/Threads/Mutex.h"
#include "IO/Factory/FormatRegistry.h"
#include "IO/Files/IOFile.h"
#include "IO/Module/ExceptionIO.h"
#include "IO/Module/OrmelIO.h"

#include <cctype>
#include <memory>
#include <set>

namespace Ormel::IO {

namespace {

FormatChoice ownClass(const char* name, bool binary = false) {
    FormatChoice choice;
    choice.kind = FormatChoice::OwnClass;
    choice.className = name;
    choice.binary = binary;
    return choice;
}

FormatChoice exchangeLibrary(bool a, bool b, bool c, bool d) {
    FormatChoice choice;
    choice.kind = FormatChoice::ExchangeLibrary;
    choice.libraryFlags = {a, b, c, d};
    return choice;
}

FormatChoice notImplementedChoice() {
    FormatChoice choice;
    choice.kind = FormatChoice::NotImplemented;
    return choice;
}

bool isOneOf(const std::string& extension, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (extension == name)
            return true;
    return false;
}

// The import branch of the table.
FormatChoice importChoice(const std::string& e, bool pa) {
    if (e == "cpp")
        return ownClass("WebFile");
    if (isOneOf(e, {"igs", "iges"}))
        return pa ? exchangeLibrary(1, 1, 0, 0) : ownClass("IgesFile");
    if (isOneOf(e, {"stp", "step"}))
        return pa ? ownClass("StepFile") : exchangeLibrary(1, 1, 0, 1);
    if (e == "ifc")
        return pa ? ownClass("IfcFile") : exchangeLibrary(1, 1, 1, 1);
    if (e == "3dm")
        return pa ? ownClass("File3dm") : exchangeLibrary(1, 1, 0, 1);
    if (e == "3dxml")
        return pa ? exchangeLibrary(1, 1, 0, 1) : ownClass("File3dxml");
    if (e == "pts")
        return pa ? exchangeLibrary(1, 1, 0, 1) : ownClass("PtsFile");
    if (e == "jt")
        return pa ? exchangeLibrary(1, 1, 0, 1) : ownClass("JtOpenFile");
    if (isOneOf(e, {"x_t", "x_b", "p_t", "p_b", "xmt", "xmt_txt", "xmt_bin"}))
        return pa ? ownClass("ParasolidFile") : exchangeLibrary(1, 1, 0, 0);
    if (e == "stl")
        return pa ? exchangeLibrary(1, 1, 0, 0) : ownClass("StlFile");
    if (isOneOf(e, {"wrl", "vrml"}))
        return pa ? ownClass("VrmlFile") : exchangeLibrary(1, 1, 0, 0);
    if (e == "obj")
        return pa ? ownClass("FBXFile") : ownClass("ObjFile");
    if (isOneOf(e, {"3ds", "dae"}))
        return pa ? exchangeLibrary(1, 1, 0, 0) : ownClass("FBXFile");
    if (e == "cgr")
        return pa ? exchangeLibrary(1, 1, 0, 1) : ownClass("CGRFile");
    if (e == "u3d")
        return pa ? ownClass("U3DFile") : exchangeLibrary(1, 1, 0, 0);
    if (e == "gltf")
        return pa ? exchangeLibrary(1, 1, 0, 0) : ownClass("GLTFFile", false);
    if (e == "glb")
        return pa ? exchangeLibrary(1, 1, 0, 0) : ownClass("GLTFFile", true);
    if (e == "olm")
        return ownClass("OlmSceneImporter");
    return FormatChoice();
}

// The export branch of the table.
FormatChoice exportChoice(const std::string& e, bool pa) {
    if (e == "cpp")
        return ownClass("WebFile");
    if (isOneOf(e, {"igs", "iges", "x_t", "x_b", "p_t", "p_b", "xmt", "xmt_txt", "xmt_bin", "u3d"}))
        return exchangeLibrary(1, 1, 0, 0);
    if (isOneOf(e, {"stp", "step", "3dm", "jt"}))
        return exchangeLibrary(1, 1, 0, 1);
    if (e == "ifc")
        return exchangeLibrary(1, 1, 1, 1);
    if (e == "3dxml")
        return ownClass("File3dxml");
    if (e == "pts")
        return ownClass("PtsFile");
    if (isOneOf(e, {"wrl", "vrml"}))
        return ownClass("VrmlFile");
    if (e == "stl")
        return pa ? exchangeLibrary(1, 1, 0, 0) : ownClass("StlFile");
    if (e == "obj")
        return ownClass("ObjFile");
    if (e == "3ds")
        return notImplementedChoice();
    if (e == "dae")
        return pa ? exchangeLibrary(1, 1, 0, 0) : ownClass("FBXFile");
    if (e == "cgr")
        return ownClass("CGRFile");
    if (e == "gltf")
        return ownClass("GLTFFile", false);
    if (e == "glb")
        return ownClass("GLTFFile", true);
    if (e == "olm")
        return ownClass("OlmSceneExporter");
    return FormatChoice();
}

// The rows whose branch does not depend on the mode.
FormatChoice sharedChoice(const std::string& e, const std::string& path) {
    if (e == "plmxml")
        return ownClass("PLMXmlFile");
    if (e == "ptx")
        return ownClass("PtxFile");
    if (e == "rvm")
        return ownClass("RvmFile");
    if (e == "vpb")
        return ownClass("VpbFile");
    if (e == "wire")
        return ownClass("WireFile");
    if (isOneOf(e, {"csb", "csbs"}))
        return ownClass("CsbFile");
    if (isOneOf(e, {"rcp", "rcs"}))
        return ownClass("RecapFile");
    if (e == "fbx")
        return ownClass("FBXFile");
    if (e == "e57")
        return ownClass("E57File");
    if (e == "usdz")
        return ownClass("UsdzFile");
    if (isOneOf(e, {"usd", "usda", "usdc"}))
        return ownClass("UsdFile");
    if (isOneOf(e, {"catpart", "catproduct", "model", "catshape"}))
        return exchangeLibrary(0, 1, 0, 1);
    if (isOneOf(e, {"sldasm", "sldprt"}))
        return exchangeLibrary(1, 0, 0, 0);
    if (isOneOf(e, {"rvt", "rfa"}))
        return exchangeLibrary(1, 1, 1, 1);
    if (isOneOf(e, {"par", "asm", "pwd", "psm", "prt", "neu", "xas", "xpr", "iam", "ipt", "prc", "dwg", "dxf"}))
        return exchangeLibrary(1, 1, 0, 0);
    if (isOneOf(e, {"stpz", "stepz", "vda"}))
        return exchangeLibrary(0, 1, 0, 0);
    if (isOneOf(e, {"sat", "sab"}))
        return exchangeLibrary(1, 1, 0, 1);
    if (e == "pdf")
        return ownClass("PdfFile");
    if (e == "skp")
        return ownClass("SketchupFile");
    int number = 0;
    if (Core::parseInteger(e, number))
        for (const char* marker : {".prt.", ".asm.", ".neu.", ".xas.", ".xpr."})
            if (path.find(marker) != std::string::npos)
                return exchangeLibrary(1, 0, 0, 0);
    return FormatChoice();
}

// Says once per format and session that the own class stands in for the
// CAD exchange library.
void warnLibraryReplaced(const std::string& extension, const std::string& className) {
    static Core::Mutex* const mutex = new Core::Mutex();
    static std::set<std::string>* const warned = new std::set<std::string>();
    Core::ThreadLock lock(*mutex);
    if (warned->insert(extension).second)
        Core::printWarning("The CAD exchange library is not available in this build: %s files go to %s\n",
                           extension.c_str(), className.c_str());
}

} // namespace

FormatChoice chooseFormat(const std::string& extension, const std::string& path, FormatMode mode,
                          bool preferAlternativeImporters) {
    FormatChoice choice = mode == FORMAT_IMPORT ? importChoice(extension, preferAlternativeImporters)
                                                : exportChoice(extension, preferAlternativeImporters);
    if (choice.kind == FormatChoice::Unrecognized)
        choice = sharedChoice(extension, path);
    return choice;
}

IOFile* createIOFileForExtension(const std::string& pathGiven, FormatMode mode) {
    std::string path = pathGiven;
    Core::toSlashes(path);
    if (mode == FORMAT_IMPORT && !Core::fileExists(path))
        throw ExceptionIO("Invalid file path \"%s\"\n", "", "", 0, path.c_str());
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        throw ExceptionIO("File extension not recognized\n", "", "", 0);
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    const bool preferAlternative = OrmelIO::instance()->preferAlternativeImporters;
    FormatChoice choice = chooseFormat(extension, path, mode, preferAlternative);
    switch (choice.kind) {
    case FormatChoice::Unrecognized:
        throw ExceptionIO("File extension not recognized : %s\n", "", "", 0, extension.c_str());
    case FormatChoice::NotImplemented:
        throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
    case FormatChoice::ExchangeLibrary: {
        const FormatChoice other = chooseFormat(extension, path, mode, !preferAlternative);
        if (other.kind != FormatChoice::OwnClass || !hasOwnFormat(other.className))
            throw ExceptionIO("File format not available in this build: %s", "", "", 0, extension.c_str());
        warnLibraryReplaced(extension, other.className);
        choice = other;
        break;
    }
    case FormatChoice::OwnClass:
        if (!hasOwnFormat(choice.className))
            throw ExceptionIO("File format not available in this build: %s", "", "", 0, extension.c_str());
        break;
    }
    std::unique_ptr<IOFile> file(createOwnFormat(choice.className, choice.binary));
    file->setPath(path);
    if (mode == FORMAT_EXPORT)
        Core::createDirectory(Core::getDirectory(path), false);
    return file.release();
}

} // namespace Ormel::IO
