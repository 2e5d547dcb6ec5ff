#pragma once
// An image entity: a named raster image with an entity id, through which
// texture definitions, scripts and project files refer to it. The pixels are
// a Core::Image held by value.

#include "Core/Entities/Entity.h"
#include "Core/Entities/PropertyKinds.h"
#include "Core/Entities/UserData.h"
#include "Core/Image/Image.h"
#include "Material/MaterialUserData.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Ormel::Mtl {

class ImageRef : public Core::Entity, public Core::UserDataOwner<MaterialUserDataManager> {
public:
    static constexpr std::int32_t typeCode = 11003;

    // Made by the entity factory: no id, no name, no pixels.
    explicit ImageRef(Unregistered unregistered);
    // The pixels of the file at `path` (ExceptionImage when it cannot be
    // read); no name.
    explicit ImageRef(const std::string& path);
    // A copy of the pixels, under `name`.
    ImageRef(const std::string& name, const Core::Image& image);
    // Raw pixels of a known layout, no name.
    ImageRef(std::int32_t width, std::int32_t height, std::int32_t pixelFormat, std::int32_t componentType,
             const void* pixels);
    ~ImageRef() override;

    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    Core::PropertyHandle getProperty(const std::string& name) override;
    std::int32_t getTypeId() const override { return typeCode; }
    bool isTypeName(const std::string& name) const override { return name == "ImageRef"; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || code == 1; }
    std::string getTypeName() const override { return "ImageRef"; }
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    // Also tells the image registry, which announces the change.
    void markModified() override;
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    const std::string& getName() const { return name_; }
    // Changes the name between the property's notifications.
    void setName(const std::string& name);
    // The name, or "ImageRef <id>" when it is empty.
    std::string getDisplayName() const;

    const Core::Image& getImage() const { return image_; }
    // For code that rewrites the pixels in place; it calls markModified
    // afterwards.
    Core::Image& getImage() { return image_; }

    // The decimal id, or the name for an image without id ("checker").
    std::string toReferenceText() const;
    // "0" (blanks and zeros only) gives no image; an id gives its image (no
    // image for an entity of another kind); "checker" gives the built-in
    // image. False, `image` untouched, for anything else.
    static bool fromReferenceText(std::string_view text, ImageRef*& image);

    // Resamples the pixels, then markModified.
    void resize(std::int32_t width, std::int32_t height);

    ORMEL_PROPERTY(Name, Ormel::Core::StringProperty, true, "", "\"\"");

private:
    std::string name_;
    Core::Image image_;
};

} // namespace Ormel::Mtl
