#include "Material/Library/MaterialLibrary.h"

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/Persistence/Serializer.h"
#include "Material/Library/ReferenceVector.h"
#include "Material/Material.h"
#include "Material/Patterns/ColorMaterial.h"
#include "Material/Patterns/PBRMaterial.h"
#include "Material/Patterns/StandardMaterial.h"
#include "Material/Patterns/TexturePatterns.h"

#include <deque>

namespace Ormel::Mtl {

namespace {

// Projects before this format version store no material count.
constexpr std::int32_t firstVersionWithStoredCount = 19000061;

// The load's step that puts the listed materials back in their order once
// every entity is read and every material's values are restored.
class RelinkMaterials : public Core::AfterDeserializationCallback {
public:
    explicit RelinkMaterials(MaterialLibrary& library) : Core::AfterDeserializationCallback(1), library_(library) {}

    void run() override { library_.relinkMaterials(std::vector<Material*>(materials.begin(), materials.end())); }

    // A deque: the load fills the pointers in place.
    std::deque<Material*> materials;

private:
    MaterialLibrary& library_;
};

// Stored through the material's handle, so that the material hears of it.
template <class Value> void setParameter(Material& material, const char* name, const Value& value) {
    material.getProperty(name).set(value);
}

} // namespace

MaterialLibrary::MaterialLibrary() = default;

MaterialLibrary::~MaterialLibrary() {
    // The built-in patterns leave the library as they go.
    while (!builtInPatterns_.empty())
        builtInPatterns_.pop_back();
}

void MaterialLibrary::createBuiltInPatterns() {
    builtInPatterns_.emplace_back(new PBRMaterial());
    builtInPatterns_.emplace_back(new StandardMaterial());
    builtInPatterns_.emplace_back(new ColorMaterial());
    builtInPatterns_.emplace_back(new UnlitTextureMaterial());
    builtInPatterns_.emplace_back(new TextMaterial());
    builtInPatterns_.emplace_back(new DynamicTextureMaterial());
}

void MaterialLibrary::send(std::int32_t kind, Material* material, MaterialPattern* pattern) {
    if (getReceiverCount() != 0)
        sendMessage(new Change(kind, material, pattern));
}

void MaterialLibrary::addPattern(MaterialPattern* pattern) {
    Core::ThreadLock lock(getMutex());
    const std::string name = pattern->getName();
    if (patternsByName_.count(name) != 0)
        throw Exception("Material pattern with this name (%s) already exists !", "", "", 0, name.c_str());
    if (pattern->getKind() == 0)
        customPatterns_.insert(pattern);
    patterns_.insert(pattern);
    patternNames_[pattern] = name;
    patternsByName_[name] = pattern;
    if (!pattern->isHidden())
        send(Added, nullptr, pattern);
}

void MaterialLibrary::removePattern(MaterialPattern* pattern) {
    Core::ThreadLock lock(getMutex());
    if (patterns_.erase(pattern) == 0)
        return;
    customPatterns_.erase(pattern);
    if (const auto found = patternNames_.find(pattern); found != patternNames_.end()) {
        if (const auto named = patternsByName_.find(found->second);
            named != patternsByName_.end() && named->second == pattern)
            patternsByName_.erase(named);
        patternNames_.erase(found);
    }
    if (!pattern->isHidden())
        send(Removed, nullptr, pattern);
}

void MaterialLibrary::renamePattern(MaterialPattern* pattern, const std::string& propertyName) {
    if (propertyName != "Name")
        return;
    Core::ThreadLock lock(getMutex());
    const auto registered = patternNames_.find(pattern);
    if (registered == patternNames_.end())
        return;
    const std::string name = pattern->getName();
    if (name == registered->second)
        return;
    // Another pattern's name would hide that pattern from lookups by name
    // (and "standard" from every standard material made or loaded).
    if (patternsByName_.count(name) != 0)
        throw Exception("Material pattern with this name (%s) already exists !", "", "", 0, name.c_str());
    patternsByName_.erase(registered->second);
    registered->second = name;
    patternsByName_[name] = pattern;
}

MaterialPattern* MaterialLibrary::getPattern(const std::string& name) const {
    Core::ThreadLock lock(getMutex());
    const auto found = patternsByName_.find(name);
    return found != patternsByName_.end() ? found->second : nullptr;
}

std::string MaterialLibrary::getRegisteredName(MaterialPattern* pattern) const {
    Core::ThreadLock lock(getMutex());
    const auto found = patternNames_.find(pattern);
    return found != patternNames_.end() ? found->second : std::string();
}

void MaterialLibrary::listPatterns(std::vector<MaterialPattern*>& patterns) const {
    Core::ThreadLock lock(getMutex());
    for (MaterialPattern* pattern : patterns_) {
        if (!pattern->isHidden())
            patterns.push_back(pattern);
    }
}

void MaterialLibrary::listCustomPatterns(std::vector<MaterialPattern*>& patterns) const {
    Core::ThreadLock lock(getMutex());
    patterns.insert(patterns.end(), customPatterns_.begin(), customPatterns_.end());
}

bool MaterialLibrary::isListed(const Material* material) const {
    return material->newer_ != nullptr || material->older_ != nullptr || newest_ == material;
}

void MaterialLibrary::addMaterial(Material* material) {
    {
        Core::ThreadLock lock(getMutex());
        if (material == nullptr || (newest_ != nullptr && oldest_ == nullptr))
            throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
        if (isListed(material))
            return;
        material->older_ = newest_;
        material->newer_ = nullptr;
        if (newest_ != nullptr)
            newest_->newer_ = material;
        else
            oldest_ = material;
        newest_ = material;
        ++count_;
    }
    send(Added, material, nullptr);
}

void MaterialLibrary::unlink(Material* material) {
    if (material->newer_ != nullptr)
        material->newer_->older_ = material->older_;
    else
        newest_ = material->older_;
    if (material->older_ != nullptr)
        material->older_->newer_ = material->newer_;
    else
        oldest_ = material->newer_;
    material->newer_ = nullptr;
    material->older_ = nullptr;
}

void MaterialLibrary::removeMaterial(Material* material) {
    {
        Core::ThreadLock lock(getMutex());
        if (material == nullptr || !isListed(material))
            return;
        unlink(material);
        --count_;
    }
    send(Removed, material, nullptr);
}

void MaterialLibrary::listMaterials(std::vector<Material*>& materials) const {
    Core::ThreadLock lock(getMutex());
    for (Material* material = newest_; material != nullptr; material = material->older_)
        materials.push_back(material);
}

std::uint64_t MaterialLibrary::getMaterialCount() const {
    Core::ThreadLock lock(getMutex());
    return count_;
}

Material* MaterialLibrary::createMaterial(const std::string& name, MaterialPattern* pattern,
                                          bool registerInLibrary) {
    return new Material(name, pattern, registerInLibrary);
}

Material* MaterialLibrary::createColorMaterial(const std::string& name, const CoreI::ColorAlpha& color,
                                               bool registerInLibrary) {
    auto* material = new Material(name, getPattern("color"), registerInLibrary);
    setParameter(*material, "color", color);
    return material;
}

Material* MaterialLibrary::createStandardMaterial(const std::string& name, const ColorOrTexture& diffuse,
                                                  const ColorOrTexture& ambient, const ColorOrTexture& emissive,
                                                  const ColorOrTexture& specular, double shininess,
                                                  double transparency, bool registerInLibrary) {
    auto* material = new Material(name, getPattern("standard"), registerInLibrary);
    setParameter(*material, "diffuse", diffuse);
    setParameter(*material, "ambient", ambient);
    setParameter(*material, "emissive", emissive);
    setParameter(*material, "specular", specular);
    setParameter(*material, "shininess", shininess);
    setParameter(*material, "transparency", transparency);
    return material;
}

void MaterialLibrary::clear() {
    while (newest_ != nullptr) {
        if (oldest_ == nullptr)
            throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
        unlink(newest_);
    }
    count_ = 0;
    for (MaterialPattern* pattern : customPatterns_) {
        if (const auto found = patternNames_.find(pattern); found != patternNames_.end()) {
            patternsByName_.erase(found->second);
            patternNames_.erase(found);
        }
        patterns_.erase(pattern);
    }
    customPatterns_.clear();
}

void MaterialLibrary::write(Core::Serializer& serializer) const {
    Core::ThreadLock lock(getMutex());
    std::uint64_t listed = 0;
    for (const Material* material = newest_; material != nullptr; material = material->older_)
        ++listed;
    serializer.writeUInt64(listed);
    for (const Material* material = newest_; material != nullptr; material = material->older_)
        serializer.writeEntityRef(material);
    serializer.writeUInt64(count_);
}

void MaterialLibrary::read(Core::Serializer& serializer) {
    auto relink = std::make_unique<RelinkMaterials>(*this);
    readReferenceDeque(serializer, relink->materials);
    // Older projects store no count: the list is counted as it is relinked.
    if (serializer.readsFormatFrom(firstVersionWithStoredCount)) {
        std::uint64_t storedCount = 0;
        serializer.readUInt64(storedCount);
    }
    serializer.addAfterDeserializationCallback(relink.release());
}

void MaterialLibrary::relinkMaterials(const std::vector<Material*>& materials) {
    std::uint64_t missing = 0;
    {
        Core::ThreadLock lock(getMutex());
        for (Material* material : materials) {
            // A material that could not be read is left out; the others keep
            // their order.
            if (material == nullptr) {
                ++missing;
                continue;
            }
            if (isListed(material))
                continue;
            material->newer_ = oldest_;
            material->older_ = nullptr;
            if (oldest_ != nullptr)
                oldest_->older_ = material;
            else
                newest_ = material;
            oldest_ = material;
        }
        count_ = 0;
        for (const Material* material = newest_; material != nullptr; material = material->older_)
            ++count_;
    }
    if (missing != 0)
        Core::printWarning("%llu materials of the project could not be listed\n", static_cast<unsigned long long>(missing));
}

} // namespace Ormel::Mtl
