#include "IO/Road/ImportExportRoad.h"

#include "Core/Entities/Entity.h"
#include "Core/System/Paths.h"
#include "IO/Module/ExceptionIO.h"
#include "Material/Images/ImageRef.h"
#include "Material/Library/MaterialLibrary.h"
#include "Material/Material.h"
#include "Material/OrmelMaterial.h"
#include "Material/Values/TextureDef.h"
#include "Polygonal/Debug/DebugTessellation.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"

namespace Ormel::IO {

namespace {

// The occurrence named by the id, else the scene root.
Scene::Occurrence* pictureParentOf(std::uint32_t id) {
    Core::Entity* entity = id != 0 ? Core::getEntity(id) : nullptr;
    if (entity != nullptr && entity->isKindOf(Scene::Occurrence::typeCode))
        if (auto* occurrence = dynamic_cast<Scene::Occurrence*>(entity))
            return occurrence;
    return Scene::OrmelScene::instance()->getRoot();
}

// One quadrangle W x H centred on the origin in z = 0, facing +z, its
// texture coordinates spanning [0, 1] on channel 0.
Polygonal::StaticMesh* pictureQuadrangle(double width, double height) {
    auto* mesh = new Polygonal::StaticMesh();
    const double x = width / 2;
    const double y = height / 2;
    mesh->editVertices() = {{-x, -y, 0}, {x, -y, 0}, {x, y, 0}, {-x, y, 0}};
    mesh->editQuadrangles() = {{0, 1, 2, 3}};
    mesh->editNormals() = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh->addUVChannel(0);
    mesh->editUVs(0) = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    return mesh;
}

} // namespace

std::uint32_t importPictureImpl(const std::string& path, std::uint32_t rootId) {
    Mtl::TextureDef texture(path, Geom::Point2{1, 1}, Geom::Point2{0, 0}, 0);
    if (texture.getImage() == nullptr)
        throw ExceptionIO("Unable to load picture %s", "", "", 0, path.c_str());
    const std::string name = Core::getFileName(path, true);
    const Core::Image& picture = texture.getImage()->getImage();
    const double width = picture.width;
    const double height = picture.height;

    Mtl::MaterialPattern* pattern = Mtl::OrmelMaterial::instance()->getLibrary().getPattern("unlittexture");
    auto* material = new Mtl::Material(name, pattern, true);
    material->getProperty("unlittexture").set(texture);

    auto* occurrence = new Scene::Occurrence(name, nullptr);
    try {
        Scene::Part* part = Scene::createPart(occurrence);
        new Scene::TessellatedShape(part, pictureQuadrangle(width, height));
        occurrence->setMaterial(material);
        Scene::Occurrence* parent = pictureParentOf(rootId);
        Scene::SceneWriteLock lock;
        parent->addChildUnsafe(occurrence);
    } catch (...) {
        occurrence->destroyIfRequested(Core::Entity::deletion);
        throw;
    }
    return occurrence->getId();
}

void importDebugTessellationImpl(const std::string& path) {
    Polygonal::Tessellation* tessellation = Polygonal::loadDebugTessellation(path);
    if (tessellation == nullptr)
        throw ExceptionIO("Invalid debug tessellation file %s", "", "", 0, path.c_str());
    auto* occurrence = new Scene::Occurrence(static_cast<Scene::Occurrence*>(nullptr));
    try {
        Scene::Part* part = Scene::createPart(occurrence);
        new Scene::TessellatedShape(part, tessellation);
        tessellation = nullptr;
        Scene::SceneWriteLock lock;
        Scene::OrmelScene::instance()->getRoot()->addChildUnsafe(occurrence);
    } catch (...) {
        if (tessellation != nullptr)
            tessellation->destroyIfRequested(Core::Entity::deletion);
        occurrence->destroyIfRequested(Core::Entity::deletion);
        throw;
    }
}

} // namespace Ormel::IO
