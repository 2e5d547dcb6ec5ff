#include "Core/Entities/PropertyKinds.h"

#include "Core/Persistence/Serializer.h"
#include "Core/Text/TextConversions.h"

#include <string>

namespace Ormel::Core {

std::string StringProperty::toString(const Value& value) {
    return quoteEscaped(value);
}
bool StringProperty::fromString(const std::string& text, Value& value) {
    return unquoteEscaped(text, value);
}
void StringProperty::write(Serializer& serializer, const Value& value) {
    serializer.writeString(value);
}
void StringProperty::read(Serializer& serializer, Value& value) {
    serializer.readString(value);
}

std::string IntegerProperty::toString(const Value& value) {
    return integerToString(value);
}
bool IntegerProperty::fromString(const std::string& text, Value& value) {
    return parseInteger(text, value);
}
void IntegerProperty::write(Serializer& serializer, const Value& value) {
    serializer.writeInt32(value);
}
void IntegerProperty::read(Serializer& serializer, Value& value) {
    serializer.readInt32(value);
}

std::string BoundedIntegerProperty::toString(const Value& value) {
    return value.toString();
}
bool BoundedIntegerProperty::fromString(const std::string& text, Value& value) {
    return value.fromString(text);
}
void BoundedIntegerProperty::write(Serializer& serializer, const Value& value) {
    value.write(serializer);
}
void BoundedIntegerProperty::read(Serializer& serializer, Value& value) {
    value.read(serializer);
}

std::string IdentifierProperty::toString(const Value& value) {
    return std::to_string(value);
}
bool IdentifierProperty::fromString(const std::string& text, Value& value) {
    int read = 0;
    if (!parseInteger(text, read))
        return false;
    value = static_cast<uint32_t>(read);
    return true;
}
void IdentifierProperty::write(Serializer& serializer, const Value& value) {
    serializer.writeUInt32(value);
}
void IdentifierProperty::read(Serializer& serializer, Value& value) {
    serializer.readUInt32(value);
}

std::string BooleanProperty::toString(const Value& value) {
    return value ? "True" : "False";
}
bool BooleanProperty::fromString(const std::string& text, Value& value) {
    return parseBoolean(text, value);
}
void BooleanProperty::write(Serializer& serializer, const Value& value) {
    serializer.writeBool(value);
}
void BooleanProperty::read(Serializer& serializer, Value& value) {
    serializer.readBool(value);
}

std::string InheritableBoolProperty::toString(const Value& value) {
    return value.toString();
}
bool InheritableBoolProperty::fromString(const std::string& text, Value& value) {
    return value.fromString(text);
}
void InheritableBoolProperty::write(Serializer& serializer, const Value& value) {
    value.write(serializer);
}
void InheritableBoolProperty::read(Serializer& serializer, Value& value) {
    value.read(serializer);
}

std::string DoubleProperty::toString(const Value& value) {
    return doubleToString(value);
}
bool DoubleProperty::fromString(const std::string& text, Value& value) {
    return parseDouble(text, value);
}
void DoubleProperty::write(Serializer& serializer, const Value& value) {
    serializer.writeDouble(value);
}
void DoubleProperty::read(Serializer& serializer, Value& value) {
    serializer.readDouble(value);
}

std::string CoeffProperty::toString(const Value& value) {
    return doubleToString(value);
}
bool CoeffProperty::fromString(const std::string& text, Value& value) {
    return parseDouble(text, value);
}
void CoeffProperty::write(Serializer& serializer, const Value& value) {
    serializer.writeDouble(value);
}
void CoeffProperty::read(Serializer& serializer, Value& value) {
    serializer.readDouble(value);
}

std::string ColorProperty::toString(const Value& value) {
    return "[" + doubleToString(value.r) + ", " + doubleToString(value.g) + ", " + doubleToString(value.b) +
           "]";
}
bool ColorProperty::fromString(const std::string& text, Value& value) {
    return CoreI::Color::parse(text, value);
}
void ColorProperty::write(Serializer& serializer, const Value& value) {
    serializer.writeDouble(value.r).writeDouble(value.g).writeDouble(value.b);
}
void ColorProperty::read(Serializer& serializer, Value& value) {
    serializer.readDouble(value.r).readDouble(value.g).readDouble(value.b);
}

std::string ColorAlphaProperty::toString(const Value& value) {
    return value.toString();
}
bool ColorAlphaProperty::fromString(const std::string& text, Value& value) {
    return CoreI::ColorAlpha::parse(text, value);
}
void ColorAlphaProperty::write(Serializer& serializer, const Value& value) {
    value.write(serializer);
}
void ColorAlphaProperty::read(Serializer& serializer, Value& value) {
    value.read(serializer);
}

std::string DateProperty::toString(const Value& value) {
    return value.toString();
}
bool DateProperty::fromString(const std::string& text, Value& value) {
    return value.parse(text);
}
void DateProperty::write(Serializer& serializer, const Value& value) {
    serializer.writeInt32(value.year).writeInt32(value.month).writeInt32(value.day);
}
void DateProperty::read(Serializer& serializer, Value& value) {
    serializer.readInt32(value.year).readInt32(value.month).readInt32(value.day);
}

std::string FilePathProperty::toString(const Value& value) {
    return quoteEscaped(value);
}
bool FilePathProperty::fromString(const std::string& text, Value& value) {
    return unquoteEscaped(text, value);
}
void FilePathProperty::write(Serializer& serializer, const Value& value) {
    serializer.writeString(value);
}
void FilePathProperty::read(Serializer& serializer, Value& value) {
    serializer.readString(value);
}

std::string DirectoryPathProperty::toString(const Value& value) {
    return quoteEscaped(value);
}
bool DirectoryPathProperty::fromString(const std::string& text, Value& value) {
    return unquoteEscaped(text, value);
}
void DirectoryPathProperty::write(Serializer& serializer, const Value& value) {
    serializer.writeString(value);
}
void DirectoryPathProperty::read(Serializer& serializer, Value& value) {
    serializer.readString(value);
}

} // namespace Ormel::Core
