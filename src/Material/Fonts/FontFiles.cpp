#include "Material/Fonts/FontFiles.h"

#include "Core/System/Directories.h"
#include "Core/System/Paths.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace Ormel::Mtl {

namespace {

std::string withoutBlanks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

} // namespace

std::string findFontFile(const std::string& name, const std::string& installFolder,
                         const std::vector<std::string>& systemFiles) {
    const std::string nameNoBlanks = withoutBlanks(name);
    for (const std::string& file : Core::listDirectory(installFolder)) {
        const std::string stem = Core::getFileName(file, true);
        if (stem.empty())
            continue;
        if (stem == name || withoutBlanks(stem) == nameNoBlanks)
            return installFolder + "/" + file;
    }
    for (const std::string& path : systemFiles) {
        const std::string stem = Core::getFileName(path, true);
        const std::string stemNoBlanks = withoutBlanks(stem);
        if (stem.empty() || stemNoBlanks.empty())
            continue;
        if (stem == name || name.compare(0, stemNoBlanks.size(), stemNoBlanks) == 0 ||
            stemNoBlanks == nameNoBlanks)
            return path;
    }
    return name;
}

std::vector<std::string> listSystemFontFiles() {
    std::vector<std::string> files;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr)
        return files;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts =
        pattern != nullptr && objects != nullptr ? FcFontList(config, pattern, objects) : nullptr;
    for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch && file != nullptr)
            files.emplace_back(reinterpret_cast<const char*>(file));
    }
    if (fonts != nullptr)
        FcFontSetDestroy(fonts);
    if (objects != nullptr)
        FcObjectSetDestroy(objects);
    if (pattern != nullptr)
        FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

} // namespace Ormel::Mtl
