#pragma once
// The property values one occurrence shows in one configuration (a variant,
// or the default configuration): per property name, the value's text form
// and whether the occurrence set the property locally at all. Applying a
// definition writes the values back; an entry not set locally clears the
// occurrence's own value, so that it follows its prototype again. Only
// editable properties enter a definition.

#include "Core/Entities/Entity.h"
#include "Scene/Module/TypeCodes.h"

#include <cstdint>
#include <map>
#include <string>

namespace Ormel::Scene {

class Occurrence;

class VariantDefinition : public Core::Entity {
public:
    static constexpr std::int32_t typeCode = TypeCode::VariantDefinition;

    struct Entry {
        std::string text;
        bool isSet = false;
        bool operator==(const Entry& other) const = default;
    };
    // By plain byte-wise comparison of the names.
    using Values = std::map<std::string, Entry>;

    explicit VariantDefinition(Unregistered unregistered) : Core::Entity(unregistered) {}
    VariantDefinition() = default;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || code == TypeCode::Entity; }
    bool isTypeName(const std::string& name) const override {
        return name == "VariantDefinition" || name == "Entity";
    }
    std::string getTypeName() const override { return "VariantDefinition"; }
    // The names, then the entries, each list with its count.
    void write(Core::Serializer& serializer) const override;
    // Fails (ExceptionCore "invalid variant definition") when the two
    // counts differ; a name that comes twice keeps its later entry.
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    // Every editable property of the occurrence.
    void recordAll(Occurrence* occurrence);
    // One property; nothing when the occurrence has no editable property of
    // that name.
    void recordProperty(Occurrence* occurrence, const std::string& name);
    // Copies the source's entry for `name` when this definition has none.
    void copyEntryIfMissing(const VariantDefinition& source, const std::string& name);
    // Writes every entry back, in name order, through the property
    // notifications; a text the property refuses leaves it unchanged.
    void apply(Occurrence* occurrence) const;
    // {text, set}: what an importer states a variant sets.
    void setValue(const std::string& name, const std::string& text);
    bool equals(const VariantDefinition& other) const { return values_ == other.values_; }

    const Values& getValues() const { return values_; }

private:
    Values values_;
};

} // namespace Ormel::Scene
