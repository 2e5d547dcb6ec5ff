#include "IO/Files/SceneFile.h"

#include "Core/Exception.h"
#include "Core/Image/Image.h"
#include "Core/System/Paths.h"
#include "Material/Images/ImageDB.h"
#include "Material/OrmelMaterial.h"

namespace Ormel::IO {

SceneFile::SceneFile() = default;

SceneFile::SceneFile(const std::string& path) : IOFile(path) {}

SceneFile::~SceneFile() = default;

SceneFile* SceneFile::asSceneFile() {
    return this;
}

void SceneFile::importScene(Scene::Occurrence* /*destination*/) {
    throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
}

void SceneFile::exportScene(Scene::Occurrence* /*root*/) {
    throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
}

bool SceneFile::handlesUpAxisConversion() const {
    return false;
}

Mtl::ImageRef* SceneFile::getTextureImage(const std::string& path) {
    Mtl::ImageRef*& entry = pictures_[path];
    if (entry != nullptr)
        return entry;
    Core::Image picture;
    picture.load(path);
    entry = Mtl::OrmelMaterial::instance()->getImageDB().addImage(Core::getFileName(path, true), picture);
    return entry;
}

} // namespace Ormel::IO
