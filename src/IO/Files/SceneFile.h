#pragma once
// A file whose content goes into the scene or comes out of it: import into
// an occurrence, export of the sub-tree under an occurrence, and whether the
// format turns a Z-up file into Y-up by itself. The base import and export
// throw ExceptionNotYetImplemented; formats override what they support. The
// colour-material and picture caches are shared by the format's readers.

#include "IO/Files/IOFile.h"
#include "Material/Library/ColorMaterialCache.h"

#include <map>
#include <string>

namespace Ormel::Scene {
class Occurrence;
}

namespace Ormel::IO {

class SceneFile : public IOFile {
public:
    SceneFile();
    explicit SceneFile(const std::string& path);
    ~SceneFile() override;

    SceneFile* asSceneFile() override;

    // Reads the file and puts its content under `destination`.
    virtual void importScene(Scene::Occurrence* destination);
    // Writes the sub-tree under `root` (root included) to the file.
    virtual void exportScene(Scene::Occurrence* root);
    // True when the format converts the up axis itself, so that the import
    // road does not rotate a new receiving occurrence; false here.
    virtual bool handlesUpAxisConversion() const;

    // Writes the scene selection through exportScene: nothing selected writes
    // nothing; the scene root alone is exported as it stands; otherwise a
    // temporary tree of instances of the top-most selected occurrences, in
    // scene-tree order: under a root named "Selection", each carrying its
    // source's global matrix and active material, or, with
    // keepIntermediaryNodes, under copies of their ancestors. The temporary
    // tree is destroyed afterwards, also when the export fails.
    void exportSelection(bool keepIntermediaryNodes);

    // The picture at `path`, loaded and registered in the image registry
    // (under its file name without extension) on the first request for this
    // exact path, the same reference afterwards. A load failure reaches the
    // caller and a later request tries again. Not thread-safe.
    Mtl::ImageRef* getTextureImage(const std::string& path);

    Mtl::ColorMaterialCache& getColorMaterialCache() { return colorMaterials_; }

private:
    Mtl::ColorMaterialCache colorMaterials_;
    std::map<std::string, Mtl::ImageRef*> pictures_;
};

} // namespace Ormel::IO
