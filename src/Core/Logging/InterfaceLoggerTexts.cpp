// Text forms of recorded values and the recorders built on them.

#include "Core/Logging/InterfaceLogger.h"

#include "Core/CoreI/List.h"
#include "Core/Utilities/Color.h"
#include "Core/Exception.h"
#include "Core/Text/TextConversions.h"

#include <cmath>
#include <cstdio>

namespace Ormel::Core {

namespace {

const char* const PASSWORD_MASK = "\"********\"";

std::string pythonStringLiteral(std::string_view text) {
    std::string literal;
    literal.reserve(text.size() + 2);
    literal += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            literal += "\\\\";
            break;
        case '"':
            literal += "\\\"";
            break;
        case '\n':
            literal += "\\n";
            break;
        case '\r':
            literal += "\\r";
            break;
        case '\t':
            literal += "\\t";
            break;
        default:
            if (byte < 0x20 || byte == 0x7f) {
                char escape[5];
                std::snprintf(escape, sizeof escape, "\\x%02x", byte);
                literal += escape;
            } else {
                literal += c;
            }
        }
    }
    literal += '"';
    return literal;
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

} // namespace

std::string InterfaceLogger::quote(std::string_view text, TextStyle style) {
    if (style == TextStyle::Script)
        return pythonStringLiteral(text);
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

std::string InterfaceLogger::passwordText() {
    return PASSWORD_MASK;
}

std::string InterfaceLogger::doubleText(double value, TextStyle style) {
    // The engine's own infinity form reads as a comment in Python ("1.#INF00"
    // would replay as 1.0).
    if (style == TextStyle::Script && !std::isfinite(value)) {
        if (std::isnan(value))
            return "float(\"nan\")";
        return value < 0 ? "float(\"-inf\")" : "float(\"inf\")";
    }
    return doubleToString(value);
}

std::string InterfaceLogger::pointText(double x, double y, double z) {
    return "Point3(" + doubleToString(x) + ", " + doubleToString(y) + ", " + doubleToString(z) + ")";
}

std::string InterfaceLogger::point2Text(double x, double y) {
    return "Point2(" + doubleToString(x) + ", " + doubleToString(y) + ")";
}

std::string InterfaceLogger::byteArrayText() {
    return "<data>";
}

std::string InterfaceLogger::enumText(std::string_view moduleName, std::string_view typeName, std::int32_t value,
                                      std::span<const EnumValue> values) {
    for (const EnumValue& known : values) {
        if (known.value == value) {
            std::string text = lowerCase(moduleName);
            text += '.';
            text += typeName;
            text += '.';
            text += known.name;
            return text;
        }
    }
    const std::string module(moduleName);
    const std::string type(typeName);
    throw Ormel::Exception("invalid value %d for enum type %s.%s", "", "", 0, static_cast<int>(value),
                           module.c_str(), type.c_str());
}

std::string InterfaceLogger::verboseText(std::int32_t value) {
    static constexpr EnumValue values[] = {{0, "ERR"}, {1, "WARNING"}, {2, "INFO"}, {5, "SCRIPT"}};
    return enumText("Core", "Verbose", value, values);
}

std::string InterfaceLogger::inheritableBoolText(std::int32_t value) {
    static constexpr EnumValue values[] = {{0, "False"}, {1, "True"}, {2, "Inherited"}};
    return enumText("Core", "InheritableBool", value, values);
}

std::string InterfaceLogger::colorText(const CoreI::Color& color) {
    return "Color(" + doubleToString(color.r) + ", " + doubleToString(color.g) + ", " + doubleToString(color.b) + ")";
}

std::string InterfaceLogger::colorAlphaText(const CoreI::ColorAlpha& color) {
    return "ColorAlpha(" + doubleToString(color.r) + ", " + doubleToString(color.g) + ", " + doubleToString(color.b) +
           ", " + doubleToString(color.a) + ")";
}

std::string InterfaceLogger::stringPairText(std::string_view key, std::string_view value, TextStyle style) {
    return "StringPair(" + quote(key, style) + ", " + quote(value, style) + ")";
}

// ---------------------------------------------------------------- recorders

InterfaceLogger& InterfaceLogger::addUIntParameter(std::string_view name, std::uint32_t value, bool mark) {
    if (!isRecordingParameters())
        return *this;
    return record(name, mark, std::to_string(value));
}

InterfaceLogger& InterfaceLogger::addIntParameter(std::string_view name, std::int32_t value, bool mark) {
    if (!isRecordingParameters())
        return *this;
    return record(name, mark, std::to_string(value));
}

InterfaceLogger& InterfaceLogger::addDoubleParameter(std::string_view name, double value, bool mark) {
    if (!isRecordingParameters())
        return *this;
    return record(name, mark, doubleText(value, TextStyle::Printout), doubleText(value, TextStyle::Script));
}

InterfaceLogger& InterfaceLogger::addBoolParameter(std::string_view name, bool value, bool mark) {
    if (!isRecordingParameters())
        return *this;
    return record(name, mark, value ? "True" : "False");
}

InterfaceLogger& InterfaceLogger::addDoubleListParameter(std::string_view name, const CoreI::List<double>& list,
                                                         bool mark) {
    if (!isRecordingParameters())
        return *this;
    std::string printout = "[";
    std::string script = "[";
    const char* separator = "";
    for (const double value : list) {
        printout += separator;
        printout += doubleText(value, TextStyle::Printout);
        script += separator;
        script += doubleText(value, TextStyle::Script);
        separator = ", ";
    }
    return record(name, mark, printout + "]", script + "]");
}

InterfaceLogger& InterfaceLogger::addBoolListParameter(std::string_view name, const CoreI::List<bool>& list,
                                                       bool mark) {
    if (!isRecordingParameters())
        return *this;
    std::string text = "[";
    const char* separator = "";
    for (const bool value : list) {
        text += separator;
        text += value ? "True" : "False";
        separator = ", ";
    }
    return record(name, mark, text + "]");
}

InterfaceLogger& InterfaceLogger::addStringParameter(std::string_view name, std::string_view value, bool mark) {
    if (!isRecordingParameters())
        return *this;
    return record(name, mark, quote(value, TextStyle::Printout), quote(value, TextStyle::Script));
}

InterfaceLogger& InterfaceLogger::addPasswordParameter(std::string_view name, std::string_view /*value*/) {
    if (!isRecordingParameters())
        return *this;
    return record(name, true, passwordText());
}

InterfaceLogger& InterfaceLogger::addByteArrayParameter(std::string_view name, bool mark) {
    if (!isRecordingParameters())
        return *this;
    return record(name, mark, byteArrayText());
}

InterfaceLogger& InterfaceLogger::addVerboseParameter(std::string_view name, std::int32_t value, bool mark) {
    if (!isRecordingParameters())
        return *this;
    return record(name, mark, verboseText(value));
}

InterfaceLogger& InterfaceLogger::addEnumParameter(std::string_view name, std::int32_t value, bool mark,
                                                   std::string_view moduleName, std::string_view typeName,
                                                   std::span<const EnumValue> values) {
    if (!isRecordingParameters())
        return *this;
    return record(name, mark, enumText(moduleName, typeName, value, values));
}

} // namespace Ormel::Core
