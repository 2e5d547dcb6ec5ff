#pragma once
// A material: the entity that meshes, CAD faces and scene nodes refer to for
// their appearance. It has a name, is bound to one material pattern that
// names its parameters, and holds one value per parameter, in the pattern's
// parameter order.

#include "Core/Entities/Entity.h"
#include "Core/Entities/Property.h"
#include "Core/Entities/PropertyKinds.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ormel::Mtl {

class MaterialPattern;

class Material : public Core::Entity {
public:
    static constexpr std::int32_t typeCode = 11001;

    // Made by the entity factory: no id, no name, no pattern, no values until
    // the stream is read.
    explicit Material(Unregistered unregistered);
    // A registered material (an id from the entity table) named `name` on
    // `pattern`, whose values start as the pattern's defaults; a null pattern
    // leaves it without values.
    Material(const std::string& name, MaterialPattern* pattern, bool registerInLibrary);
    ~Material() override;

    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    Core::PropertyHandle getProperty(const std::string& name) override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isTypeName(const std::string& name) const override { return name == "Material"; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || code == 1; }
    std::string getTypeName() const override { return "Material"; }
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;

    const std::string& getName() const { return name_; }
    MaterialPattern* getPattern() const { return pattern_; }

    // True when both materials use the same pattern and every value prints
    // as the matching value of the other. Names and user properties are not
    // compared; value lists of different lengths are never equivalent.
    bool isEquivalent(const Material& other) const;

    // One handle per value, in value order, owned by this material so that
    // changes through them notify it.
    void listValueProperties(std::vector<Core::PropertyHandle>& handles);

    ORMEL_PROPERTY(Name, Ormel::Core::StringProperty, true, "", "\"\"");

private:
    MaterialPattern* pattern_ = nullptr;
    std::vector<std::unique_ptr<Core::VirtualProperty>> values_;
    std::string name_;
};

} // namespace Ormel::Mtl
