#pragma once
// A copyable description of one property of one owner that also says where
// the value lives: in the owner's own member (a direct handle) or inside a
// free-standing VirtualProperty (a virtual handle). A handle without owner is
// unbound and stands for a property that does not exist. Handles are made on
// demand by owners, tools and virtual properties and are never stored by the
// owner; one stays usable while its owner (and, for a virtual handle, its
// VirtualProperty) lives.

#include <cstdint>
#include <string>

namespace Ormel::Core {

class PropertiesOwner;
class VirtualProperty;
class _PropertyTool;

// Type codes of the property kinds. Custom properties carry whatever code they
// were created with.
namespace PropertyTypeCode {
inline constexpr int32_t String = 0;
inline constexpr int32_t Integer = 2;
inline constexpr int32_t BoundedInteger = 3;
inline constexpr int32_t Identifier = 7;
inline constexpr int32_t Boolean = 9;
inline constexpr int32_t InheritableBool = 10;
inline constexpr int32_t Double = 11;
inline constexpr int32_t Coeff = 13;
inline constexpr int32_t Color = 14;
inline constexpr int32_t ColorAlpha = 15;
inline constexpr int32_t Date = 16;
inline constexpr int32_t Angle = 17;
inline constexpr int32_t Distance = 18;
inline constexpr int32_t Point3 = 23;
inline constexpr int32_t Vector3 = 25;
inline constexpr int32_t Matrix4 = 29;
inline constexpr int32_t Bounds1D = 31;
inline constexpr int32_t Bounds2D = 32;
inline constexpr int32_t TextureDef = 33;
inline constexpr int32_t ColorOrTexture = 34;
inline constexpr int32_t CoeffOrTexture = 35;
inline constexpr int32_t EntityReference = 36;
inline constexpr int32_t None = 37;
inline constexpr int32_t AABB = 38;
inline constexpr int32_t OBB = 39;
inline constexpr int32_t CuttingPlaneAxis = 45;
inline constexpr int32_t Constraint = 46;
inline constexpr int32_t PivotMoveMode = 47;
inline constexpr int32_t FilePath = 49;
inline constexpr int32_t DirectoryPath = 50;
inline constexpr int32_t UVGenerationMode = 51;
inline constexpr int32_t FBXFileVersion = 52;
inline constexpr int32_t GuizmoSelectionMode = 61;
inline constexpr int32_t AnimationTime = 62;
inline constexpr int32_t DynamicTexture = 63;
inline constexpr int32_t AliasImportSelectionMode = 64;
inline constexpr int32_t PointCloudImportSelectionMode = 65;
inline constexpr int32_t CullModeOverride = 66;
} // namespace PropertyTypeCode

// What every handle of one property says about it, whatever its owner.
struct PropertyDescription {
    std::string name;
    int32_t typeCode = PropertyTypeCode::None;
    // The referenced class's type code for entity references, else 0.
    int32_t secondInteger = 0;
    bool editable = false;
    // Group path for user interfaces, such as "Import".
    std::string group;
    // Text form of the default value, such as "False".
    std::string defaultText;
};

class PropertyHandle {
public:
    // The unbound handle (type code 37).
    PropertyHandle() = default;

    // A direct handle over `value`, a member of `owner`.
    static PropertyHandle makeDirect(PropertiesOwner* owner, void* value, _PropertyTool* tool,
                                     const PropertyDescription& description);
    // A virtual handle over `value`, which lives inside `holder`. Custom
    // properties are `textStored`.
    static PropertyHandle makeVirtual(PropertiesOwner* owner, void* value, VirtualProperty* holder,
                                      _PropertyTool* tool, const PropertyDescription& description,
                                      bool textStored = false);

    PropertiesOwner* getOwner() const { return owner_; }
    void* getValueAddress() const { return value_; }
    _PropertyTool* getTool() const { return tool_; }
    const std::string& getName() const { return name_; }
    int32_t getTypeCode() const { return typeCode_; }
    int32_t getSecondInteger() const { return secondInteger_; }
    bool isEditable() const { return editable_; }
    bool isTextStored() const { return textStored_; }
    bool isVirtual() const { return virtual_; }
    const std::string& getGroup() const { return group_; }
    const std::string& getDefaultValue() const { return default_; }
    // False for the handle of a property that does not exist.
    bool isBound() const { return owner_ != nullptr; }

    std::string getValueAsString() const;
    // Converts `text` and stores it, between the will-change and changed
    // notifications when `recordUndo` is set. A read-only property refuses
    // unless `force` is set. False, with the value unchanged, when the text
    // cannot be converted.
    bool setValueAsString(const std::string& text, bool recordUndo, bool force);
    // The value read through a freshly built handle; the default text when
    // the property is not set locally and no fresh handle can be built.
    std::string getFreshValueAsString() const;
    bool isSet() const;
    bool isInheritable() const;
    // Puts an inheritable property back to its inherited state, notified.
    void unset();
    // The owner whose value is in effect (an inheritable property's value may
    // come from the owner's property parent).
    PropertiesOwner* getValueOwner() const;
    VirtualProperty& getVirtualProperty() const;
    // A new VirtualProperty holding a copy of the value; owned by the caller.
    VirtualProperty* cloneValue() const;
    PropertyHandle refresh() const;

    // The value itself. T must be the property's value type. Refused for
    // custom properties, whose value is kept as text.
    template <class T> T& get() const {
        checkReferenceAccess();
        return *static_cast<T*>(value_);
    }

    // Stores a typed value between the will-change and changed notifications
    // and the owner's modification hooks. T must be the property's value
    // type; a custom property stores the value's text form instead.
    template <class T> void set(const T& value);

private:
    void checkBound() const;
    void checkReferenceAccess() const;
    void beginTypedSet();
    void storeText(const std::string& text);
    // A typed value without text form cannot go into a custom property.
    [[noreturn]] static void throwNoTextForm();
    void afterDirectStore();
    void endTypedSet();
    bool convertAndStore(const std::string& text);

    PropertiesOwner* owner_ = nullptr;
    void* value_ = nullptr;
    _PropertyTool* tool_ = nullptr;
    std::string name_;
    int32_t typeCode_ = PropertyTypeCode::None;
    int32_t secondInteger_ = 0;
    bool editable_ = false;
    bool textStored_ = false;
    bool virtual_ = false;
    std::string group_;
    std::string default_;
    // The VirtualProperty that holds the value of a virtual handle.
    VirtualProperty* holder_ = nullptr;
};

// Text forms used when a typed value is stored into a custom property: text
// quoted with escapes, numbers as "%d", "%u" and "%lf", booleans "True" or
// "False". Other value types provide an overload in their own namespace; a
// custom property refuses a value without one (ExceptionNotYetImplemented).
std::string propertyValueToText(const std::string& value);
std::string propertyValueToText(const char* value);
std::string propertyValueToText(double value);
std::string propertyValueToText(int32_t value);
std::string propertyValueToText(uint32_t value);
std::string propertyValueToText(bool value);

template <class T> void PropertyHandle::set(const T& value) {
    beginTypedSet();
    if (textStored_) {
        if constexpr (requires { propertyValueToText(value); })
            storeText(propertyValueToText(value));
        else
            throwNoTextForm();
    } else {
        *static_cast<T*>(value_) = value;
        if (!virtual_)
            afterDirectStore();
    }
    endTypedSet();
}

} // namespace Ormel::Core
