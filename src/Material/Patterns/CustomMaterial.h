#pragma once
// A material pattern written by a script: GLSL vertex and fragment code plus
// named uniforms, which become the parameters of the materials made on it.
// It is the only pattern that is an entity: scripts refer to it by id, it is
// saved with the project, undone and deleted like any entity. The code is
// stored and returned unchanged; the renderer compiles it.

#include "Core/Entities/Entity.h"
#include "Core/Entities/PropertyKinds.h"
#include "Core/Entities/UserProperties.h"
#include "Material/Patterns/MaterialPattern.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Ormel::Mtl {

class CustomMaterial : public Core::Entity, public MaterialPattern, public Core::UserPropertiesOwner {
public:
    static constexpr std::int32_t typeCode = 11002;
    // Longest shader text accepted from a script or a project file.
    static constexpr std::size_t maximumCodeSize = std::size_t(1) << 20;

    // Made by the entity factory: no name, no registration until read.
    explicit CustomMaterial(Unregistered unregistered);
    // With `registered`, Exception "Material pattern with this name
    // (%s) already exists !" when getName() is taken.
    CustomMaterial(const std::string& name, bool registered);
    ~CustomMaterial() override;

    // VertexShaderCode, FragmentShaderCode, then the custom properties and Id.
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    Core::PropertyHandle getProperty(const std::string& name) override;
    // Tells the library (renaming), then sends an empty message.
    void propertyChanged(const std::string& name) override;
    const Core::UserPropertiesOwner* getUserPropertiesOwner() const override { return this; }
    Core::UserPropertiesOwner* getUserPropertiesOwner() override { return this; }
    Core::PropertiesOwner* getOwner() override { return this; }
    Core::Entity* asEntity() override { return this; }

    std::int32_t getTypeId() const override { return typeCode; }
    bool isTypeName(const std::string& name) const override { return name == "CustomMaterial"; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || code == 1; }
    std::string getTypeName() const override { return "CustomMaterial"; }
    // Entity part, Name, the two codes, the uniform count (64-bit) and names.
    void write(Core::Serializer& serializer) const override;
    // The uniform names are restored at once, before any material's values;
    // then the pattern registers itself.
    void read(Core::Serializer& serializer) override;
    // Materials on the pattern are left without it: notified on an explicit
    // deletion, silently in a teardown where they go too.
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    // The custom properties that are uniforms, in custom-property order.
    void listParameters(std::vector<Core::PropertyHandle>& handles) override;
    // Every material of a custom pattern may blend.
    bool isTransparent(Material& material) override;
    // The name, or "CustomMaterial <id>" when it is empty.
    std::string getName() const override;
    std::int32_t getKind() const override { return PatternKind::Custom; }
    std::string getVertexShaderCode() const override { return vertexShaderCode_; }
    std::string getFragmentShaderCode() const override { return fragmentShaderCode_; }

    // The custom property `name` of `propertyTypeCode` (reused when it
    // exists with that code), recorded as a uniform.
    Core::PropertyHandle addUniform(const std::string& name, std::int32_t propertyTypeCode);
    const std::set<std::string>& getUniformNames() const { return uniformNames_; }

    // Stored unchanged between the property's notifications (undo records
    // them); Exception "shader code larger than 1 MiB" beyond the limit.
    void setVertexShaderCode(const std::string& code);
    void setFragmentShaderCode(const std::string& code);

    ORMEL_PROPERTY(VertexShaderCode, Ormel::Core::StringProperty, true, "", "\"\"");
    ORMEL_PROPERTY(FragmentShaderCode, Ormel::Core::StringProperty, true, "", "\"\"");

private:
    void setCode(const char* propertyName, std::string& field, const std::string& code);

    std::string name_;
    std::string vertexShaderCode_;
    std::string fragmentShaderCode_;
    std::set<std::string> uniformNames_;
};

} // namespace Ormel::Mtl
