#pragma once
// Descriptions of the types of values that cross the scripting boundary:
// basic types, aliases, enumerations, lists, structures, fixed-size arrays and
// selections. Types refer to other types by name; a name becomes a TypeDesc
// only when needed, through ModuleDesc::findType. Lookups made by the
// operations below throw ExceptionCore "Unknown type \"%s\" !" for a name that
// no reachable module declares, and "Type \"%s\" refers to itself or is nested
// too deeply" when following names or nested values does not end.

#include "Core/Catalogue/AttributeDesc.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Ormel::Core {

class ModuleDesc;

class TypeDesc : public AttributeDesc {
public:
    enum Kind : int32_t {
        BaseKind = 0,
        AliasKind = 1,
        EnumKind = 2,
        ListKind = 3,
        StructKind = 4,
        ArrayKind = 5,
        SelectKind = 6,
    };

    explicit TypeDesc(std::string name) : name(std::move(name)) {}
    ~TypeDesc() override;

    // The name inside the declaring module ("Point3").
    std::string name;
    // The declaring module, set by ModuleDesc::addType; not owned.
    ModuleDesc* module = nullptr;
    std::string description;
    // False for types whose values stay out of usage analytics.
    bool analytics = true;
    // The kind of engine entity that identifiers of this type denote.
    std::string entityType;

    virtual int32_t getKind() const = 0;
    bool isBaseType() const { return getKind() == BaseKind; }
    bool isEnumType() const { return getKind() == EnumKind; }
    // Whether a value holds neither text nor a list.
    virtual bool isPlainValue() const = 0;
    virtual bool isStructType() const { return false; }
    // Whether the type is called name; an alias also answers for its target.
    virtual bool isNamed(const std::string& typeName) const { return typeName == name; }
    // A new description of the same class holding copies of every field.
    virtual std::unique_ptr<TypeDesc> clone() const = 0;
    // The first type of the alias chain that is not an alias; targets are
    // looked up in `in`.
    virtual const TypeDesc& resolve(const ModuleDesc& in) const { return *this; }

    // Names in the generated native interface, written on behalf of module
    // `in`: "Ormel::GeomI::Point3" qualified, "Point3" inside its own module,
    // "GeomI::Point3" elsewhere. The storage name spells lists out
    // ("Ormel::CoreI::List< Occurrence >") and follows aliases.
    virtual std::string getTypeName(const ModuleDesc& in, bool qualified) const;
    virtual std::string getStorageTypeName(const ModuleDesc& in, bool qualified) const;
    // The default value text of a description written as a scripting
    // expression ("olm.geom.Point3(0,0,0)").
    virtual std::string getScriptDefault(const std::string& text) const = 0;
    // A value text written as a native expression of the generated interface;
    // constants are recognised first by writeNativeValue (ValueTexts.h), which
    // is what callers use.
    virtual std::string getNativeValue(const std::string& text, const ModuleDesc& in,
                                       bool qualified) const = 0;

    bool isAnalyticsEnabled() const { return analytics; }
    // The own flag and those of every type this one is made of, looked up in `in`.
    virtual bool isAnalyticsEnabledDeep(const ModuleDesc& in) const { return analytics; }

    std::string getZeroText() const { return "0"; }
    // Module name, ".", type name ("Scene.Occurrence").
    std::string getQualifiedName() const;

protected:
    TypeDesc(const TypeDesc&) = default;

    // The type named typeName as seen from the declaring module (throwing lookup).
    const TypeDesc& findInOwnModule(const std::string& typeName) const;
    // The name of the declaring module, empty while the type is unregistered.
    const std::string& getModuleName() const;
};

class BaseTypeDesc : public TypeDesc {
public:
    using TypeDesc::TypeDesc;
    int32_t getKind() const override { return BaseKind; }
    bool isPlainValue() const override;
    std::unique_ptr<TypeDesc> clone() const override;
    std::string getScriptDefault(const std::string& text) const override;
    std::string getNativeValue(const std::string& text, const ModuleDesc& in, bool qualified) const override;
};

class AliasTypeDesc : public TypeDesc {
public:
    AliasTypeDesc(std::string name, std::string target) : TypeDesc(std::move(name)), target(std::move(target)) {}

    // Name of the aliased type, possibly module-qualified ("Core.Double").
    std::string target;

    // Own attributes first, then those of the target (looked up in the own module).
    std::string getAttribute(const std::string& attributeName) const override;
    int32_t getKind() const override { return AliasKind; }
    bool isPlainValue() const override;
    bool isNamed(const std::string& typeName) const override;
    std::unique_ptr<TypeDesc> clone() const override;
    const TypeDesc& resolve(const ModuleDesc& in) const override;
    std::string getStorageTypeName(const ModuleDesc& in, bool qualified) const override;
    std::string getScriptDefault(const std::string& text) const override;
    std::string getNativeValue(const std::string& text, const ModuleDesc& in, bool qualified) const override;
    bool isAnalyticsEnabledDeep(const ModuleDesc& in) const override;
};

class EnumTypeDesc : public TypeDesc {
public:
    using TypeDesc::TypeDesc;

    // Parallel lists in declaration order, duplicates kept.
    std::vector<int32_t> values;
    std::vector<std::string> names;
    // The `type` of the enum element ("Long"), empty when absent.
    std::string underlyingType;

    // Appends one (name, value) entry.
    void addValue(const std::string& valueName, int32_t value);

    int32_t getKind() const override { return EnumKind; }
    bool isPlainValue() const override { return true; }
    std::unique_ptr<TypeDesc> clone() const override;
    std::string getScriptDefault(const std::string& text) const override;
    std::string getNativeValue(const std::string& text, const ModuleDesc& in, bool qualified) const override;
};

class ListTypeDesc : public TypeDesc {
public:
    ListTypeDesc(std::string name, std::string element) : TypeDesc(std::move(name)), element(std::move(element)) {}

    std::string element;

    int32_t getKind() const override { return ListKind; }
    bool isPlainValue() const override { return false; }
    std::unique_ptr<TypeDesc> clone() const override;
    std::string getStorageTypeName(const ModuleDesc& in, bool qualified) const override;
    std::string getScriptDefault(const std::string& text) const override;
    std::string getNativeValue(const std::string& text, const ModuleDesc& in, bool qualified) const override;
    bool isAnalyticsEnabledDeep(const ModuleDesc& in) const override;
};

class ArrayTypeDesc : public TypeDesc {
public:
    ArrayTypeDesc(std::string name, std::string element, int32_t size)
        : TypeDesc(std::move(name)), size(size), element(std::move(element)) {}

    int32_t size = 0;
    std::string element;

    int32_t getKind() const override { return ArrayKind; }
    bool isPlainValue() const override { return false; }
    std::unique_ptr<TypeDesc> clone() const override;
    std::string getScriptDefault(const std::string& text) const override;
    std::string getNativeValue(const std::string& text, const ModuleDesc& in, bool qualified) const override;
    bool isAnalyticsEnabledDeep(const ModuleDesc& in) const override;
};

class StructTypeDesc : public TypeDesc {
public:
    struct Field {
        std::string name;
        std::string type;
        std::string defaultValue;
        std::string disableValue;
        std::string displayName;
        std::string description;
        // Predefined (name, value) pairs in document order.
        std::vector<std::pair<std::string, std::string>> values;
    };

    using TypeDesc::TypeDesc;

    // In declaration order.
    std::vector<Field> fields;

    int32_t getKind() const override { return StructKind; }
    bool isPlainValue() const override;
    bool isStructType() const override { return true; }
    std::unique_ptr<TypeDesc> clone() const override;
    std::string getScriptDefault(const std::string& text) const override;
    std::string getNativeValue(const std::string& text, const ModuleDesc& in, bool qualified) const override;
    bool isAnalyticsEnabledDeep(const ModuleDesc& in) const override;

    // Reads "[olm.]module.Type(field, ...)": appends the field texts and tells
    // whether the named type is this one (aliases of it included). False for
    // a text without parentheses or with a head of three or more pieces not
    // starting with "olm"; throws Exception "Error in parsing python string"
    // for a head that is not two pieces.
    bool parseValueText(const std::string& text, std::vector<std::string>& fieldTexts) const;
};

class SelectTypeDesc : public TypeDesc {
public:
    struct Choice {
        std::string name;
        std::string type;
        std::string label;
        std::string defaultValue;
    };

    using TypeDesc::TypeDesc;

    // In declaration order.
    std::vector<Choice> choices;

    int32_t getKind() const override { return SelectKind; }
    bool isPlainValue() const override;
    std::unique_ptr<TypeDesc> clone() const override;
    std::string getScriptDefault(const std::string& text) const override;
    std::string getNativeValue(const std::string& text, const ModuleDesc& in, bool qualified) const override;
    bool isAnalyticsEnabledDeep(const ModuleDesc& in) const override;
};

} // namespace Ormel::Core
