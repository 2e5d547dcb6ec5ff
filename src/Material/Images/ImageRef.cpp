#include "Material/Images/ImageRef.h"

#include "Core/Entities/DestroyedDispatcher.h"
#include "Core/Entities/PropertyNotifications.h"
#include "Core/OrmelCore.h"
#include "Core/Persistence/Serializer.h"
#include "Core/Text/TextConversions.h"
#include "Material/Images/ImageDB.h"
#include "Material/OrmelMaterial.h"

namespace Ormel::Mtl {

ImageRef::ImageRef(Unregistered unregistered) : Core::Entity(unregistered) {}

ImageRef::ImageRef(const std::string& path) {
    image_.load(path);
}

ImageRef::ImageRef(const std::string& name, const Core::Image& image) : name_(name), image_(image) {}

ImageRef::ImageRef(std::int32_t width, std::int32_t height, std::int32_t pixelFormat, std::int32_t componentType,
                   const void* pixels)
    : image_(pixels, width, height, componentType, pixelFormat) {}

ImageRef::~ImageRef() = default;

void ImageRef::listProperties(std::vector<Core::PropertyHandle>& list) {
    Core::Entity::listProperties(list);
    list.push_back(Name_Tool_::handle(this, &name_));
}

Core::PropertyHandle ImageRef::getProperty(const std::string& name) {
    if (name == "Name")
        return Name_Tool_::handle(this, &name_);
    return Core::Entity::getProperty(name);
}

void ImageRef::write(Core::Serializer& serializer) const {
    Core::Entity::write(serializer);
    serializer.writeString(name_);
    image_.write(serializer);
}

void ImageRef::read(Core::Serializer& serializer) {
    Core::Entity::read(serializer);
    // The pixels change: whatever others built from the old ones goes.
    for (std::uint32_t id = 0; getUserDataBlock() != nullptr && id < getUserDataBlock()->size(); ++id)
        removeUserData(id);
    serializer.readString(name_);
    image_.read(serializer);
    if (Core::OrmelCore::instance()->isUndoing())
        OrmelMaterial::instance()->getImageDB().registerNamedImage(this);
}

void ImageRef::markModified() {
    Core::Entity::markModified();
    OrmelMaterial::instance()->getImageDB().notifyImageModified(this);
}

void ImageRef::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<ImageRef, Core::Entity>::notifyDestroyed(this);
    Core::OrmelCore* core = Core::OrmelCore::instance();
    const bool leave = core->isUndoing() ? !request.deleteObject : request.deleteObject && !core->isResetting();
    if (leave)
        OrmelMaterial::instance()->getImageDB().removeImage(this);
    Core::Entity::destroyIfRequested(request);
}

void ImageRef::addDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<ImageRef, Core::Entity>::addListener(listener);
}

void ImageRef::removeDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<ImageRef, Core::Entity>::removeListener(listener);
}

void ImageRef::setName(const std::string& name) {
    Core::notifyPropertyWillChange(*this, "Name");
    name_ = name;
    Core::notifyPropertyChanged(*this, "Name");
}

std::string ImageRef::getDisplayName() const {
    if (!name_.empty())
        return name_;
    return "ImageRef " + std::to_string(getId());
}

std::string ImageRef::toReferenceText() const {
    return getId() != 0 ? std::to_string(getId()) : name_;
}

bool ImageRef::fromReferenceText(std::string_view text, ImageRef*& image) {
    const std::size_t start = text.find_first_not_of(" 0");
    const std::string_view rest = start == std::string_view::npos ? std::string_view() : text.substr(start);
    int id = 0;
    // A number only (parseInteger alone would take blanks and zeros for 0).
    if (!text.empty() && (rest.empty() || (rest.front() >= '1' && rest.front() <= '9')) &&
        Core::parseInteger(rest.empty() ? std::string_view("0") : rest, id)) {
        if (id == 0) {
            image = nullptr;
            return true;
        }
        if (Core::Entity* entity = Core::lookupEntity(static_cast<std::uint32_t>(id))) {
            image = entity->isKindOf(typeCode) ? static_cast<ImageRef*>(entity) : nullptr;
            return true;
        }
    }
    if (text == "checker") {
        image = OrmelMaterial::instance()->getImageDB().getCheckerImage();
        return true;
    }
    return false;
}

void ImageRef::resize(std::int32_t width, std::int32_t height) {
    image_.resize(width, height);
    markModified();
}

} // namespace Ormel::Mtl
