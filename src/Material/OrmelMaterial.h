#pragma once
// The material module object: the process-wide singleton that the Core knows
// as "Material". It owns the pattern and material library, the image
// registry and the module's colour-material cache, makes the module's
// entities for the Core's factory, writes and reads its registries with
// projects and empties them when the session is reset.

#include "Core/Entities/Module.h"
#include "Core/Memory/Singleton.h"
#include "Core/Persistence/Format.h"
#include "Core/Startup/UnitTestCase.h"
#include "Material/Images/ImageDB.h"
#include "Material/Library/ColorMaterialCache.h"
#include "Material/Library/MaterialLibrary.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ormel::Mtl {

class OrmelMaterial : public Core::Singleton<OrmelMaterial>, public Core::Module, public Core::Emitter {
public:
    ~OrmelMaterial() override;

    // "Material".
    std::string getModuleName() const override;
    // 11001: a material without name, pattern or values; 11002: a custom
    // pattern without name or registration; 11003: an image
    // without name or pixels; null for any other code. The entity has no id
    // and is registered nowhere.
    Core::Entity* createEntity(std::int32_t typeCode) override;
    // The library, then the image registry.
    void writeModule(Core::Serializer& serializer) override;
    void readModule(Core::Serializer& serializer) override;
    // The registries forget their images, materials, custom patterns and
    // colours; the Core destroys the entities itself.
    void clearSession() override;
    // The checker image is ready for the new session.
    void initializeSession() override;
    // A project load empties the colour cache.
    void afterRead(std::int32_t formatVersion) override;
    // "UndoMaterialCreation".
    std::vector<Core::UnitTestCase*> getUnitTests() override;
    // Null out of range.
    Core::UnitTestCase* getUnitTest(std::int32_t index) override;

    MaterialLibrary& getLibrary() { return library_; }
    ImageDB& getImageDB() { return images_; }
    ColorMaterialCache& getColorMaterialCache() { return colorCache_; }

    // The image file formats the module reads and writes.
    static std::vector<Core::Format> getSupportedImageFormats();

protected:
    // Creates the built-in patterns and registers the module with the Core;
    // finalize unregisters it.
    void initialize() override;
    void finalize() override;

private:
    friend class Core::Singleton<OrmelMaterial>;
    OrmelMaterial();

    Core::Mutex unitTestsMutex_;
    std::vector<std::unique_ptr<Core::UnitTestCase>> unitTests_;
    MaterialLibrary library_;
    ImageDB images_;
    ColorMaterialCache colorCache_;
};

} // namespace Ormel::Mtl
