// The format factory: the extension table in both modes and with both
// values of PreferAlternativeImporters, then the checks around it (missing
// input, no extension, unknown extension, classes not in this build, the
// export folder).

#include "IOTestSupport.h"

#include "Core/LogTestSupport.h"
#include "ErrorMessages.h"
#include "IO/Factory/FormatFactory.h"
#include "IO/Module/ExceptionIO.h"

#include <memory>

namespace Ormel::IO {
namespace {

// "Hxxxx": the exchange library with its four flags; "NYI": refused as not
// yet implemented; "-": no row; anything else an own class ("/b": binary).
std::string choiceText(const FormatChoice& choice) {
    switch (choice.kind) {
    case FormatChoice::OwnClass: return choice.className + (choice.binary ? "/b" : "");
    case FormatChoice::ExchangeLibrary: {
        std::string text = "H";
        for (bool flag : choice.libraryFlags)
            text += flag ? '1' : '0';
        return text;
    }
    case FormatChoice::NotImplemented: return "NYI";
    case FormatChoice::Unrecognized: break;
    }
    return "-";
}

struct FactoryRow {
    const char* extension;
    const char* import;
    const char* importPreferring;
    const char* exportChoice;
    const char* exportPreferring;
};

// Written from the format table, one row per extension.
const FactoryRow factoryTable[] = {
    {"cpp", "WebFile", "WebFile", "WebFile", "WebFile"},
    {"igs", "IgesFile", "H1100", "H1100", "H1100"},
    {"iges", "IgesFile", "H1100", "H1100", "H1100"},
    {"stp", "H1101", "StepFile", "H1101", "H1101"},
    {"step", "H1101", "StepFile", "H1101", "H1101"},
    {"ifc", "H1111", "IfcFile", "H1111", "H1111"},
    {"3dm", "H1101", "File3dm", "H1101", "H1101"},
    {"3dxml", "File3dxml", "H1101", "File3dxml", "File3dxml"},
    {"plmxml", "PLMXmlFile", "PLMXmlFile", "PLMXmlFile", "PLMXmlFile"},
    {"pts", "PtsFile", "H1101", "PtsFile", "PtsFile"},
    {"ptx", "PtxFile", "PtxFile", "PtxFile", "PtxFile"},
    {"rvm", "RvmFile", "RvmFile", "RvmFile", "RvmFile"},
    {"jt", "JtOpenFile", "H1101", "H1101", "H1101"},
    {"vpb", "VpbFile", "VpbFile", "VpbFile", "VpbFile"},
    {"wire", "WireFile", "WireFile", "WireFile", "WireFile"},
    {"x_t", "H1100", "ParasolidFile", "H1100", "H1100"},
    {"x_b", "H1100", "ParasolidFile", "H1100", "H1100"},
    {"p_t", "H1100", "ParasolidFile", "H1100", "H1100"},
    {"p_b", "H1100", "ParasolidFile", "H1100", "H1100"},
    {"xmt", "H1100", "ParasolidFile", "H1100", "H1100"},
    {"xmt_txt", "H1100", "ParasolidFile", "H1100", "H1100"},
    {"xmt_bin", "H1100", "ParasolidFile", "H1100", "H1100"},
    {"stl", "StlFile", "H1100", "StlFile", "H1100"},
    {"csb", "CsbFile", "CsbFile", "CsbFile", "CsbFile"},
    {"csbs", "CsbFile", "CsbFile", "CsbFile", "CsbFile"},
    {"rcp", "RecapFile", "RecapFile", "RecapFile", "RecapFile"},
    {"rcs", "RecapFile", "RecapFile", "RecapFile", "RecapFile"},
    {"wrl", "H1100", "VrmlFile", "VrmlFile", "VrmlFile"},
    {"vrml", "H1100", "VrmlFile", "VrmlFile", "VrmlFile"},
    {"obj", "ObjFile", "FBXFile", "ObjFile", "ObjFile"},
    {"fbx", "FBXFile", "FBXFile", "FBXFile", "FBXFile"},
    {"3ds", "FBXFile", "H1100", "NYI", "NYI"},
    {"dae", "FBXFile", "H1100", "FBXFile", "H1100"},
    {"cgr", "CGRFile", "H1101", "CGRFile", "CGRFile"},
    {"u3d", "H1100", "U3DFile", "H1100", "H1100"},
    {"e57", "E57File", "E57File", "E57File", "E57File"},
    {"usdz", "UsdzFile", "UsdzFile", "UsdzFile", "UsdzFile"},
    {"usd", "UsdFile", "UsdFile", "UsdFile", "UsdFile"},
    {"usda", "UsdFile", "UsdFile", "UsdFile", "UsdFile"},
    {"usdc", "UsdFile", "UsdFile", "UsdFile", "UsdFile"},
    {"catpart", "H0101", "H0101", "H0101", "H0101"},
    {"catproduct", "H0101", "H0101", "H0101", "H0101"},
    {"model", "H0101", "H0101", "H0101", "H0101"},
    {"catshape", "H0101", "H0101", "H0101", "H0101"},
    {"sldasm", "H1000", "H1000", "H1000", "H1000"},
    {"sldprt", "H1000", "H1000", "H1000", "H1000"},
    {"rvt", "H1111", "H1111", "H1111", "H1111"},
    {"rfa", "H1111", "H1111", "H1111", "H1111"},
    {"par", "H1100", "H1100", "H1100", "H1100"},
    {"asm", "H1100", "H1100", "H1100", "H1100"},
    {"pwd", "H1100", "H1100", "H1100", "H1100"},
    {"psm", "H1100", "H1100", "H1100", "H1100"},
    {"prt", "H1100", "H1100", "H1100", "H1100"},
    {"neu", "H1100", "H1100", "H1100", "H1100"},
    {"xas", "H1100", "H1100", "H1100", "H1100"},
    {"xpr", "H1100", "H1100", "H1100", "H1100"},
    {"iam", "H1100", "H1100", "H1100", "H1100"},
    {"ipt", "H1100", "H1100", "H1100", "H1100"},
    {"stpz", "H0100", "H0100", "H0100", "H0100"},
    {"stepz", "H0100", "H0100", "H0100", "H0100"},
    {"vda", "H0100", "H0100", "H0100", "H0100"},
    {"sat", "H1101", "H1101", "H1101", "H1101"},
    {"sab", "H1101", "H1101", "H1101", "H1101"},
    {"pdf", "PdfFile", "PdfFile", "PdfFile", "PdfFile"},
    {"prc", "H1100", "H1100", "H1100", "H1100"},
    {"dwg", "H1100", "H1100", "H1100", "H1100"},
    {"dxf", "H1100", "H1100", "H1100", "H1100"},
    {"gltf", "GLTFFile", "H1100", "GLTFFile", "GLTFFile"},
    {"glb", "GLTFFile/b", "H1100", "GLTFFile/b", "GLTFFile/b"},
    {"skp", "SketchupFile", "SketchupFile", "SketchupFile", "SketchupFile"},
    {"olm", "OlmSceneImporter", "OlmSceneImporter", "OlmSceneExporter", "OlmSceneExporter"},
    {"session", "-", "-", "-", "-"},
    {"png", "-", "-", "-", "-"},
};

TEST(FormatTable, EveryExtensionInBothModesWithBothSettingValues) {
    for (const FactoryRow& row : factoryTable) {
        SCOPED_TRACE(row.extension);
        const std::string path = std::string("/any/file.") + row.extension;
        EXPECT_EQ(choiceText(chooseFormat(row.extension, path, FORMAT_IMPORT, false)), row.import);
        EXPECT_EQ(choiceText(chooseFormat(row.extension, path, FORMAT_IMPORT, true)), row.importPreferring);
        EXPECT_EQ(choiceText(chooseFormat(row.extension, path, FORMAT_EXPORT, false)), row.exportChoice);
        EXPECT_EQ(choiceText(chooseFormat(row.extension, path, FORMAT_EXPORT, true)), row.exportPreferring);
    }
}

TEST(FormatTable, NumberedCreoVersionsNeedTheirMarker) {
    for (const char* marker : {".prt.", ".asm.", ".neu.", ".xas.", ".xpr."})
        EXPECT_EQ(choiceText(chooseFormat("12", std::string("/d/part") + marker + "12", FORMAT_IMPORT, false)),
                  "H1000")
            << marker;
    EXPECT_EQ(choiceText(chooseFormat("3", "/d/part.step.3", FORMAT_IMPORT, false)), "-");
    EXPECT_EQ(choiceText(chooseFormat("x3", "/d/part.prt.x3", FORMAT_IMPORT, false)), "-");
}

class FormatFactory : public Testing::IOSession {
protected:
    // The stand-in made for the path, or the error message.
    std::string made(const std::string& path, FormatMode mode) {
        std::string result;
        const std::string message = Tests::messageOf([&] {
            std::unique_ptr<IOFile> file(createIOFileForExtension(path, mode));
            auto* standIn = dynamic_cast<Testing::StandInSceneFile*>(file.get());
            result = standIn != nullptr ? standIn->className + (standIn->binary ? "/b" : "") + " " + file->getPath()
                                        : "?";
        });
        return message == Tests::NO_EXCEPTION ? result : message;
    }
    void standInsForEveryOwnClass() {
        for (const char* name : {"StlFile", "StepFile", "IgesFile", "GLTFFile", "VrmlFile", "OlmSceneExporter"})
            standIn(name);
    }
};

TEST_F(FormatFactory, ExtensionCaseDoesNotMatterAndThePathKeepsItsCase) {
    standInsForEveryOwnClass();
    const std::string lower = makeFile("part.stl");
    const std::string upper = makeFile("Part.STL");
    const std::string mixed = makeFile("Sub/Model.GlB");
    EXPECT_EQ(made(lower, FORMAT_IMPORT), "StlFile " + lower);
    EXPECT_EQ(made(upper, FORMAT_IMPORT), "StlFile " + upper);
    EXPECT_EQ(made(mixed, FORMAT_IMPORT), "GLTFFile/b " + mixed);
    std::string backslashed = mixed;
    backslashed.replace(backslashed.rfind('/'), 1, "\\");
    EXPECT_EQ(made(backslashed, FORMAT_IMPORT), "GLTFFile/b " + mixed);
}

TEST_F(FormatFactory, ImportChecksTheFileBeforeItsExtension) {
    const std::string missing = folder + "/missing.unknown";
    EXPECT_EQ(made(missing, FORMAT_IMPORT), "Invalid file path \"" + missing + "\"\n");
    EXPECT_EQ(made(folder, FORMAT_IMPORT), "Invalid file path \"" + folder + "\"\n") << "a folder is no file";
    if (folder.find('.') == std::string::npos) {
        EXPECT_EQ(made(makeFile("noextension"), FORMAT_IMPORT), "File extension not recognized\n");
    }
    EXPECT_EQ(made(makeFile("data.Py"), FORMAT_IMPORT), "File extension not recognized : py\n");
    // The only "." in a folder name: the rest of the path is the extension.
    const std::string dotted = makeFile("v1.0/readme");
    EXPECT_EQ(made(dotted, FORMAT_IMPORT), "File extension not recognized : 0/readme\n");
    EXPECT_EQ(made(makeFile("b.step.3"), FORMAT_IMPORT), "File extension not recognized : 3\n");
}

TEST_F(FormatFactory, TheExchangeLibraryIsReplacedByTheOwnClassWithOneWarningPerFormat) {
    standInsForEveryOwnClass();
    const std::string step = makeFile("a.stp");
    const std::string iges = makeFile("b.igs");
    Core::Testing::ConsoleText console;
    EXPECT_EQ(made(step, FORMAT_IMPORT), "StepFile " + step);
    EXPECT_EQ(made(step, FORMAT_IMPORT), "StepFile " + step);
    EXPECT_EQ(made(iges, FORMAT_IMPORT), "IgesFile " + iges);
    io->preferAlternativeImporters = true;
    EXPECT_EQ(made(step, FORMAT_IMPORT), "StepFile " + step);
    EXPECT_EQ(made(iges, FORMAT_IMPORT), "IgesFile " + iges);
    EXPECT_EQ(made(iges, FORMAT_IMPORT), "IgesFile " + iges);
    const std::string text = console.text();
    const auto count = [&text](const std::string& part) {
        std::size_t n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("not available in this build: stp files go to StepFile"), 1u) << text;
    EXPECT_EQ(count("not available in this build: igs files go to IgesFile"), 1u) << text;
    // Preferring the library, an STL export still has the own writer.
    EXPECT_EQ(made(folder + "/out.stl", FORMAT_EXPORT), "StlFile " + folder + "/out.stl");
}

TEST_F(FormatFactory, FormatsWithoutAClassInThisBuildAreRefused) {
    standInsForEveryOwnClass();
    struct RefusedFormat {
        std::string path;
        FormatMode mode;
        std::string message;
    };
    const RefusedFormat refused[] = {
        {makeFile("a.CATPart"), FORMAT_IMPORT, "File format not available in this build: catpart"},
        {makeFile("b.prt.4"), FORMAT_IMPORT, "File format not available in this build: 4"},
        {folder + "/out/c.igs", FORMAT_EXPORT, "File format not available in this build: igs"},
        {folder + "/out/d.step", FORMAT_EXPORT, "File format not available in this build: step"},
        {folder + "/out/e.3ds", FORMAT_EXPORT, "Not yet implemented"},
        {folder + "/out/f.fbx", FORMAT_EXPORT, "Not yet implemented"},
    };
    for (const RefusedFormat& row : refused) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(made(row.path, row.mode), row.message);
    }
    EXPECT_FALSE(Core::isDirectory(folder + "/out")) << "a refused export makes no folder";
    // Registered formats that are not written yet answer as placeholders.
    registerOwnFormats();
    EXPECT_EQ(made(makeFile("g.obj"), FORMAT_IMPORT), "Not yet implemented");
}

TEST_F(FormatFactory, AnExportMakesTheMissingFoldersOfItsPath) {
    standInsForEveryOwnClass();
    const std::string path = folder + "/new/deeper/scene.olm";
    EXPECT_EQ(made(path, FORMAT_EXPORT), "OlmSceneExporter " + path);
    EXPECT_TRUE(Core::isDirectory(folder + "/new/deeper"));
    EXPECT_FALSE(Core::fileExists(path)) << "the factory writes nothing itself";
}

} // namespace
} // namespace Ormel::IO
