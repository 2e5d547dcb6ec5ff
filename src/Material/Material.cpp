#include "Material/Material.h"

#include "Core/Persistence/Serializer.h"

namespace Ormel::Mtl {

Material::Material(Unregistered unregistered) : Core::Entity(unregistered) {}

Material::Material(const std::string& name, MaterialPattern* pattern, bool registerInLibrary)
    : pattern_(pattern), name_(name) {}

Material::~Material() = default;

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

void Material::listValueProperties(std::vector<Core::PropertyHandle>& handles) {
    for (const std::unique_ptr<Core::VirtualProperty>& value : values_)
        handles.push_back(value->makeHandle(this));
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

void Material::write(Core::Serializer& serializer) const {
    Core::Entity::write(serializer);
    serializer.writeString(name_);
    // A material without pattern: empty pattern name, empty value block.
    serializer.writeString("");
    serializer.writeUInt64(0);
}

void Material::read(Core::Serializer& serializer) {
    Core::Entity::read(serializer);
    serializer.readString(name_);
    std::string patternName;
    serializer.readString(patternName);
    std::uint64_t blockSize = 0;
    serializer.readUInt64(blockSize);
}

} // namespace Ormel::Mtl
