#include "Material/Material.h"

#include "Core/Entities/DestroyedDispatcher.h"
#include "Core/Entities/PropertyNotifications.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/OrmelCore.h"
#include "Core/Persistence/ReadBuffer.h"
#include "Core/Persistence/WriteBuffer.h"
#include "Material/Library/MaterialLibrary.h"
#include "Material/OrmelMaterial.h"
#include "Material/Values/ValueProperties.h"

namespace Ormel::Mtl {

namespace {

ImageDB& imageRegistry() {
    return OrmelMaterial::instance()->getImageDB();
}

MaterialLibrary& library() {
    return OrmelMaterial::instance()->getLibrary();
}

MaterialPattern& requirePattern(MaterialPattern* pattern) {
    if (pattern == nullptr)
        throw Exception("the material has no pattern", "", "", 0);
    return *pattern;
}

} // namespace

// The deferred step of a load that rebuilds a material's values once every
// entity of the stream exists (custom patterns are entities).
class RestoreMaterialValues : public Core::AfterDeserializationCallback {
public:
    RestoreMaterialValues(Material* material, std::string patternName, Core::ReadBuffer block,
                          Core::Serializer::EntityResolver* resolver)
        : Core::AfterDeserializationCallback(0), material_(material), patternName_(std::move(patternName)),
          block_(std::move(block)), resolver_(resolver) {}

    void run() override { material_->restoreValues(patternName_, block_, resolver_); }

private:
    Material* material_;
    std::string patternName_;
    Core::ReadBuffer block_;
    Core::Serializer::EntityResolver* resolver_;
};

Material::Material(Unregistered unregistered) : Core::Entity(unregistered) {
    imageRegistry().follow(this);
    following_ = true;
}

Material::Material(const std::string& name, MaterialPattern* pattern, bool registerInLibrary) : name_(name) {
    setPattern(pattern);
    if (registerInLibrary && getId() != 0)
        library().addMaterial(this);
    imageRegistry().follow(this);
    following_ = true;
}

Material::~Material() {
    if (following_)
        imageRegistry().unfollow(this);
    // A material deleted without a destroy request still leaves its lists.
    if (pattern_ != nullptr)
        pattern_->unlinkMaterial(this);
    if (OrmelMaterial* module = OrmelMaterial::existingInstance())
        module->getLibrary().removeMaterial(this);
}

void Material::listProperties(std::vector<Core::PropertyHandle>& list) {
    Core::Entity::listProperties(list);
    list.push_back(Name_Tool_::handle(this, &name_));
    listValueProperties(list);
}

Core::PropertyHandle Material::getProperty(const std::string& name) {
    if (name == "Name")
        return Name_Tool_::handle(this, &name_);
    for (const std::unique_ptr<Core::VirtualProperty>& value : values_) {
        if (value->getName() == name)
            return value->makeHandle(this);
    }
    return Core::Entity::getProperty(name);
}

void Material::propertyChanged(const std::string& name) {
    markTransparencyStale();
    send(PropertyChanged);
}

std::int32_t Material::getMinimumFormatVersion(Core::Serializer&) {
    return firstVersionWithUserProperties;
}

void Material::listValueProperties(std::vector<Core::PropertyHandle>& handles) {
    for (const std::unique_ptr<Core::VirtualProperty>& value : values_)
        handles.push_back(value->makeHandle(this));
}

void Material::forEachTexture(const std::function<void(const TextureDef&)>& visit) const {
    for (const TextureSlot& slot : textureSlots_) {
        switch (slot.typeCode) {
        case Core::PropertyTypeCode::TextureDef:
            visit(*static_cast<const TextureDef*>(slot.value));
            break;
        case Core::PropertyTypeCode::ColorOrTexture:
            if (const auto& color = *static_cast<const ColorOrTexture*>(slot.value); color.isTexture())
                visit(color.getTexture());
            break;
        default:
            if (const auto& coeff = *static_cast<const CoeffOrTexture*>(slot.value); coeff.isTexture())
                visit(coeff.getTexture());
            break;
        }
    }
}

void Material::findTextureSlots() {
    textureSlots_.clear();
    for (const std::unique_ptr<Core::VirtualProperty>& value : values_) {
        // Only typed holders: a custom property keeps its value as text.
        if (dynamic_cast<const TextureDefProperty_Virtual_*>(value.get()) != nullptr)
            textureSlots_.push_back({Core::PropertyTypeCode::TextureDef,
                                     &static_cast<const TextureDefProperty_Virtual_*>(value.get())->getValue()});
        else if (const auto* color = dynamic_cast<const ColorOrTextureProperty_Virtual_*>(value.get()))
            textureSlots_.push_back({Core::PropertyTypeCode::ColorOrTexture, &color->getValue()});
        else if (const auto* coeff = dynamic_cast<const CoeffOrTextureProperty_Virtual_*>(value.get()))
            textureSlots_.push_back({Core::PropertyTypeCode::CoeffOrTexture, &coeff->getValue()});
    }
}

void Material::send(std::int32_t kind) {
    if (getReceiverCount() != 0)
        sendMessage(new Change(kind));
}

void Material::markTransparencyStale() {
    Core::ThreadLock lock(transparencyMutex_);
    transparencyStale_ = true;
}

void Material::setName(const std::string& name) {
    Core::notifyPropertyWillChange(*this, "Name");
    name_ = name;
    Core::notifyPropertyChanged(*this, "Name");
}

std::string Material::getDisplayName() const {
    if (!name_.empty())
        return name_;
    return "Material " + std::to_string(getId());
}

void Material::createValues(MaterialPattern* pattern) {
    values_.clear();
    textureSlots_.clear();
    if (pattern == nullptr)
        return;
    std::vector<Core::PropertyHandle> parameters;
    pattern->listParameters(parameters);
    values_.reserve(parameters.size());
    for (const Core::PropertyHandle& parameter : parameters)
        values_.emplace_back(parameter.cloneValue());
    findTextureSlots();
}

void Material::relink(MaterialPattern* pattern) {
    if (pattern_ != nullptr)
        pattern_->unlinkMaterial(this);
    pattern_ = pattern;
    if (pattern_ != nullptr)
        pattern_->linkMaterial(this);
}

void Material::setPattern(MaterialPattern* pattern) {
    if (pattern == pattern_)
        return;
    createValues(pattern);
    markTransparencyStale();
    relink(pattern);
    send(PatternChanged);
    markModified();
}

bool Material::isTransparent() {
    Core::ThreadLock lock(transparencyMutex_);
    if (transparencyStale_) {
        transparent_ = pattern_ != nullptr && pattern_->isTransparent(*this);
        transparencyStale_ = false;
    }
    return transparent_;
}

bool Material::isEquivalent(const Material& other) const {
    if (pattern_ != other.pattern_ || values_.size() != other.values_.size())
        return false;
    for (std::size_t i = 0; i < values_.size(); ++i) {
        if (values_[i]->toString() != other.values_[i]->toString())
            return false;
    }
    return true;
}

void Material::getStandardChannels(ColorOrTexture& ambient, ColorOrTexture& diffuse, ColorOrTexture& emissive,
                                   ColorOrTexture& specular, double& shininess, double& transparency) {
    requirePattern(pattern_).toStandard(*this, ambient, diffuse, emissive, specular, shininess, transparency);
}

void Material::toPBR(ColorOrTexture& albedo, ColorOrTexture& normal, CoeffOrTexture& metallic,
                     CoeffOrTexture& roughness, CoeffOrTexture& ao, CoeffOrTexture& opacity) {
    requirePattern(pattern_).toPBR(*this, albedo, normal, metallic, roughness, ao, opacity);
}

std::vector<ImageRef*> Material::getImages() {
    return requirePattern(pattern_).getImages(*this);
}

bool Material::isDynamic() const {
    return requirePattern(pattern_).isDynamic();
}

void Material::prepareForRendering() {
    requirePattern(pattern_).prepareForRendering(*this);
}

CoreI::ColorAlpha Material::getMainColor() {
    ColorOrTexture ambient, diffuse, emissive, specular;
    double shininess = 0;
    double transparency = 0;
    getStandardChannels(ambient, diffuse, emissive, specular, shininess, transparency);
    const CoreI::Color& color = diffuse.getColor();
    return CoreI::ColorAlpha(color.r, color.g, color.b, 1 - transparency);
}

void Material::imageRegistryChanged(const ImageDB::Change& change) {
    if (change.kind == ImageDB::ImageReplaced)
        replaceImage(change.image, change.other);
    else if (change.kind == ImageDB::ImageRemoved)
        replaceImage(change.image, nullptr);
    else if (change.kind == ImageDB::ImageModified)
        send(PropertyChanged);
    markTransparencyStale();
}

void Material::replaceImage(const ImageRef* old, ImageRef* replacement) {
    // Every material hears of every image: most use none of them, and those
    // are passed over without building a handle.
    bool uses = false;
    forEachTexture([&](const TextureDef& texture) { uses = uses || texture.image == old; });
    if (!uses)
        return;
    std::vector<Core::PropertyHandle> handles;
    listValueProperties(handles);
    for (Core::PropertyHandle& handle : handles) {
        switch (handle.getTypeCode()) {
        case Core::PropertyTypeCode::TextureDef: {
            TextureDef copy = handle.get<TextureDef>();
            if (copy.replaceImage(old, replacement))
                handle.set(copy);
            break;
        }
        case Core::PropertyTypeCode::ColorOrTexture: {
            ColorOrTexture copy = handle.get<ColorOrTexture>();
            if (copy.replaceImage(old, replacement))
                handle.set(copy);
            break;
        }
        case Core::PropertyTypeCode::CoeffOrTexture: {
            CoeffOrTexture copy = handle.get<CoeffOrTexture>();
            if (copy.replaceImage(old, replacement))
                handle.set(copy);
            break;
        }
        default:
            break;
        }
    }
}

void Material::write(Core::Serializer& serializer) const {
    Core::Entity::write(serializer);
    serializer.writeString(name_);
    // A material without pattern: an empty pattern name and no values.
    serializer.writeString(pattern_ != nullptr ? pattern_->getName() : std::string());
    Core::WriteBuffer block;
    if (pattern_ != nullptr) {
        Core::Serializer values(nullptr, &block);
        values.setEntityPtrCallback(serializer.getEntityPtrCallback());
        pattern_->writeValues(values_, values);
    }
    serializer.writeUInt64(block.getSize());
    if (block.getSize() != 0 && serializer.write(block.getData(), block.getSize()) != block.getSize())
        throw ExceptionCore("unable to write an unsigned 8 bits integer", "", "", 0);
}

void Material::read(Core::Serializer& serializer) {
    Core::Entity::read(serializer);
    for (std::uint32_t id = 0; getUserDataBlock() != nullptr && id < getUserDataBlock()->size(); ++id)
        removeUserData(id);
    serializer.readString(name_);
    std::string patternName;
    serializer.readString(patternName);
    std::uint64_t size = 0;
    serializer.readUInt64(size);
    // The block grows only as far as the stream delivers: a damaged size
    // costs no more memory than the bytes that are there.
    Core::ReadBuffer block;
    block.setLittleEndian(serializer.isLittleEndian());
    block.setFormatVersion(serializer.hasFormatVersion() ? serializer.getFormatVersion() : -1);
    if (block.fillFromReader(serializer, size) != size)
        throw ExceptionCore("unable to read an unsigned 8 bits integer", "", "", 0);
    serializer.addAfterDeserializationCallback(
        new RestoreMaterialValues(this, std::move(patternName), std::move(block), serializer.getResolver()));
}

void Material::restoreValues(const std::string& patternName, Core::IReader& block,
                             Core::Serializer::EntityResolver* resolver) {
    MaterialPattern* pattern = nullptr;
    if (!patternName.empty()) {
        pattern = library().getPattern(patternName);
        if (pattern == nullptr)
            throw Exception("material pattern %s does not exists", "", "", 0, patternName.c_str());
    }
    setPattern(pattern);
    values_.clear();
    textureSlots_.clear();
    if (pattern != nullptr) {
        Core::Serializer values(&block, nullptr);
        values.setResolver(resolver);
        try {
            pattern->readValues(values_, *this, values);
        } catch (...) {
            // The values read so far stay, and follow images like the others.
            findTextureSlots();
            throw;
        }
        findTextureSlots();
    }
    markTransparencyStale();
    if (Core::OrmelCore::instance()->isUndoing()) {
        library().addMaterial(this);
        send(Recreated);
    }
}

void Material::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<Material, Core::Entity>::notifyDestroyed(this);
    const bool resetting = Core::OrmelCore::instance()->isResetting();
    if (!resetting)
        library().removeMaterial(this);
    if (request.deleteObject) {
        if (following_) {
            imageRegistry().unfollow(this);
            following_ = false;
        }
        if (!resetting)
            send(Deleting);
        for (std::uint32_t id = 0; getUserDataBlock() != nullptr && id < getUserDataBlock()->size(); ++id)
            removeUserData(id);
        if (request.detach)
            detachAll();
    }
    // The pattern's list never keeps a material that forgot its pattern.
    relink(nullptr);
    Core::Entity::destroyIfRequested(request);
}

void Material::addDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<Material, Core::Entity>::addListener(listener);
}

void Material::removeDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<Material, Core::Entity>::removeListener(listener);
}

} // namespace Ormel::Mtl
