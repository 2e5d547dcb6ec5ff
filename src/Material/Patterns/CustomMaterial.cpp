#include "Material/Patterns/CustomMaterial.h"

#include "Core/Entities/DestroyedDispatcher.h"
#include "Core/Entities/PropertyHandle.h"
#include "Core/Entities/PropertyNotifications.h"
#include "Core/Exception.h"
#include "Core/OrmelCore.h"
#include "Core/Persistence/Serializer.h"
#include "Material/Library/MaterialLibrary.h"
#include "Material/Material.h"
#include "Material/OrmelMaterial.h"

namespace Ormel::Mtl {

namespace {

void checkCodeSize(const std::string& code) {
    if (code.size() > CustomMaterial::maximumCodeSize)
        throw Exception("shader code larger than 1 MiB (%llu bytes)", "", "", 0,
                        static_cast<unsigned long long>(code.size()));
}

} // namespace

CustomMaterial::CustomMaterial(Unregistered unregistered) : Core::Entity(unregistered) {}

CustomMaterial::CustomMaterial(const std::string& name, bool registered) : name_(name) {
    if (registered)
        registerInLibrary();
}

CustomMaterial::~CustomMaterial() {
    unregisterFromLibrary();
    releaseMaterials();
}

void CustomMaterial::listProperties(std::vector<Core::PropertyHandle>& list) {
    list.push_back(VertexShaderCode_Tool_::handle(this, &vertexShaderCode_));
    list.push_back(FragmentShaderCode_Tool_::handle(this, &fragmentShaderCode_));
    Core::Entity::listProperties(list);
}

Core::PropertyHandle CustomMaterial::getProperty(const std::string& name) {
    if (name == "VertexShaderCode")
        return VertexShaderCode_Tool_::handle(this, &vertexShaderCode_);
    if (name == "FragmentShaderCode")
        return FragmentShaderCode_Tool_::handle(this, &fragmentShaderCode_);
    return Core::Entity::getProperty(name);
}

void CustomMaterial::propertyChanged(const std::string& name) {
    if (OrmelMaterial* module = OrmelMaterial::existingInstance())
        module->getLibrary().renamePattern(this, name);
    if (getReceiverCount() != 0)
        sendMessage(nullptr);
}

void CustomMaterial::write(Core::Serializer& serializer) const {
    Core::Entity::write(serializer);
    serializer.writeString(name_);
    serializer.writeString(vertexShaderCode_);
    serializer.writeString(fragmentShaderCode_);
    serializer.writeUInt64(uniformNames_.size());
    for (const std::string& name : uniformNames_)
        serializer.writeString(name);
}

void CustomMaterial::read(Core::Serializer& serializer) {
    Core::Entity::read(serializer);
    std::string name, vertex, fragment;
    serializer.readString(name);
    serializer.readString(vertex);
    serializer.readString(fragment);
    checkCodeSize(vertex);
    checkCodeSize(fragment);
    // Name by name: a damaged count fails at the end of the stream, without
    // reserving anything for it.
    std::vector<std::string> uniforms;
    for (std::uint64_t left = serializer.readListCount(); left != 0; --left) {
        uniforms.emplace_back();
        serializer.readString(uniforms.back());
    }
    name_ = std::move(name);
    vertexShaderCode_ = std::move(vertex);
    fragmentShaderCode_ = std::move(fragment);
    // Set now rather than by a deferred step: the materials' values are
    // restored by deferred steps that may run at the same time on other
    // threads, and each reads the uniforms of its pattern.
    uniformNames_.clear();
    uniformNames_.insert(uniforms.begin(), uniforms.end());
    registerInLibrary();
}

void CustomMaterial::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<CustomMaterial, Core::Entity>::notifyDestroyed(this);
    if (request.deleteObject)
        unregisterFromLibrary();
    if (request.explicitDeletion)
        releaseMaterials();
    else
        forgetMaterials();
    Core::Entity::destroyIfRequested(request);
}

void CustomMaterial::addDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<CustomMaterial, Core::Entity>::addListener(listener);
}

void CustomMaterial::removeDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<CustomMaterial, Core::Entity>::removeListener(listener);
}

void CustomMaterial::listParameters(std::vector<Core::PropertyHandle>& handles) {
    std::vector<Core::PropertyHandle> custom;
    Core::UserPropertiesOwner::listProperties(custom);
    for (Core::PropertyHandle& handle : custom) {
        if (uniformNames_.count(handle.getName()) != 0)
            handles.push_back(std::move(handle));
    }
}

bool CustomMaterial::isTransparent(Material&) {
    return true;
}

std::string CustomMaterial::getName() const {
    if (!name_.empty())
        return name_;
    return "CustomMaterial " + std::to_string(getId());
}

Core::PropertyHandle CustomMaterial::addUniform(const std::string& name, std::int32_t propertyTypeCode) {
    // The owner hands back an existing custom property whatever its type: a
    // uniform must not change type under the materials that hold its value.
    if (const Core::PropertyHandle existing = findUserProperty(name);
        existing.isBound() && existing.getTypeCode() != propertyTypeCode)
        throw ExceptionCore("the user property '%s' already exists with a different type", "", "", 0,
                            name.c_str());
    Core::PropertyHandle handle = addUserProperty(name, propertyTypeCode);
    uniformNames_.insert(name);
    return handle;
}

void CustomMaterial::setVertexShaderCode(const std::string& code) {
    setCode("VertexShaderCode", vertexShaderCode_, code);
}

void CustomMaterial::setFragmentShaderCode(const std::string& code) {
    setCode("FragmentShaderCode", fragmentShaderCode_, code);
}

void CustomMaterial::setCode(const char* propertyName, std::string& field, const std::string& code) {
    checkCodeSize(code);
    Core::notifyPropertyWillChange(*this, propertyName);
    field = code;
    Core::notifyPropertyChanged(*this, propertyName);
}

} // namespace Ormel::Mtl
