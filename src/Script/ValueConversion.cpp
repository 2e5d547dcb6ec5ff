// Conversions between Python objects and interface values, one rule per kind
// of catalogue type.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Script/ValueConversion.h"

#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/TypeDesc.h"
#include "Script/ExceptionScript.h"
#include "Script/OrmelScript.h"
#include "Script/PythonReference.h"

#include <cstring>
#include <limits>

namespace Ormel::Script {

namespace {

[[noreturn]] void refuse(const char* message) {
    throw ExceptionScript("%s", "", "", 0, message);
}

// Nested types deeper than this are taken for a type that contains itself.
constexpr int kMaximumDepth = 64;

enum class ScalarRule { Short, UShort, Byte, Int, UInt, Long, ULong, Double, Bool, String, None, Unsupported };

ScalarRule scalarRuleOf(const std::string& baseName) {
    static const struct {
        const char* name;
        ScalarRule rule;
    } rules[] = {
        {"Short", ScalarRule::Short}, {"UShort", ScalarRule::UShort}, {"Byte", ScalarRule::Byte},
        {"Int", ScalarRule::Int},     {"UInt", ScalarRule::UInt},     {"Ident", ScalarRule::UInt},
        {"Long", ScalarRule::Long},   {"ULong", ScalarRule::ULong},   {"Ptr", ScalarRule::ULong},
        {"Double", ScalarRule::Double}, {"Float", ScalarRule::Double}, {"Bool", ScalarRule::Bool},
        {"String", ScalarRule::String}, {"None", ScalarRule::None},
    };
    for (const auto& entry : rules)
        if (baseName == entry.name)
            return entry.rule;
    return ScalarRule::Unsupported;
}

// The first type of the alias chain that is not an alias.
const Core::TypeDesc& resolveType(const Core::TypeDesc& type) {
    if (type.module == nullptr)
        return type;
    return type.resolve(*type.module);
}

// A type named inside a composite type, seen from the composite's module.
const Core::TypeDesc& innerType(const Core::TypeDesc& owner, const std::string& name) {
    if (owner.module == nullptr)
        throw ExceptionScript("Unknown type \"%s\" !", "", "", 0, name.c_str());
    return *owner.module->findType(name, true);
}

void checkDepth(int depth, const Core::TypeDesc& type) {
    if (depth > kMaximumDepth)
        throw ExceptionScript("Type \"%s\" refers to itself or is nested too deeply", "", "", 0, type.name.c_str());
}

bool isByteList(const Core::TypeDesc& list) {
    const auto& listType = static_cast<const Core::ListTypeDesc&>(list);
    const Core::TypeDesc& element = resolveType(innerType(list, listType.element));
    return element.getKind() == Core::TypeDesc::BaseKind && element.name == "Byte";
}

ScriptValue scalarToValue(PyObject* object, const Core::TypeDesc& base) {
    switch (scalarRuleOf(base.name)) {
    case ScalarRule::Short: return ScriptValue::ofInteger(toShort(object));
    case ScalarRule::UShort: return ScriptValue::ofInteger(toUShort(object));
    case ScalarRule::Byte: return ScriptValue::ofInteger(toByte(object));
    case ScalarRule::Int: return ScriptValue::ofInteger(toLong(object));
    case ScalarRule::UInt: return ScriptValue::ofInteger(toUInt(object));
    case ScalarRule::Long: return ScriptValue::ofInteger(toInt64(object));
    case ScalarRule::ULong: return ScriptValue::ofInteger(static_cast<std::int64_t>(toUInt64(object)));
    case ScalarRule::Double: return ScriptValue::ofReal(toDouble(object));
    case ScalarRule::Bool: return ScriptValue::ofBoolean(toBool(object));
    case ScalarRule::String: return ScriptValue::ofText(toString(object));
    case ScalarRule::None: return ScriptValue();
    case ScalarRule::Unsupported: break;
    }
    throw ExceptionScript("Unsupported type %s", "", "", 0, base.name.c_str());
}

ScriptValue toValue(PyObject* object, const Core::TypeDesc& declared, int depth);

ScriptValue listToValue(PyObject* object, const Core::TypeDesc& type, int depth) {
    if (isByteList(type))
        return ScriptValue::ofBytes(toByteArray(object));
    if (object == nullptr || !PyList_Check(object))
        refuse("Invalid list");
    const Core::TypeDesc& element = innerType(type, static_cast<const Core::ListTypeDesc&>(type).element);
    std::vector<ScriptValue> items;
    // The list may change while its items are converted (an item's attribute
    // can run Python code): read its size anew at each step.
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(object); ++i) {
        PythonReference item(PyList_GET_ITEM(object, i), PythonReference::Borrowed);
        items.push_back(toValue(item.get(), element, depth + 1));
    }
    return ScriptValue::ofItems(std::move(items));
}

ScriptValue arrayToValue(PyObject* object, const Core::TypeDesc& type, int depth) {
    const auto& array = static_cast<const Core::ArrayTypeDesc&>(type);
    if (object == nullptr || !PyList_Check(object))
        refuse("Invalid array");
    if (PyList_GET_SIZE(object) != array.size)
        refuse("Invalid array size");
    const Core::TypeDesc& element = innerType(type, array.element);
    std::vector<ScriptValue> items;
    for (Py_ssize_t i = 0; i < array.size && i < PyList_GET_SIZE(object); ++i) {
        PythonReference item(PyList_GET_ITEM(object, i), PythonReference::Borrowed);
        items.push_back(toValue(item.get(), element, depth + 1));
    }
    if (static_cast<std::int32_t>(items.size()) != array.size)
        refuse("Invalid array size");
    return ScriptValue::ofItems(std::move(items));
}

// A list of exactly as many items as fields gives the fields in order; any
// other object is read attribute by attribute (a missing attribute is an
// absent value, which the field's own rule refuses).
ScriptValue structToValue(PyObject* object, const Core::TypeDesc& type, int depth) {
    const auto& structure = static_cast<const Core::StructTypeDesc&>(type);
    const bool byPosition = object != nullptr && PyList_Check(object) &&
                            PyList_GET_SIZE(object) == static_cast<Py_ssize_t>(structure.fields.size());
    std::vector<ScriptValue> fields;
    for (std::size_t i = 0; i < structure.fields.size(); ++i) {
        const Core::StructTypeDesc::Field& field = structure.fields[i];
        PythonReference fieldObject;
        if (byPosition && static_cast<Py_ssize_t>(i) < PyList_GET_SIZE(object)) {
            fieldObject = PythonReference(PyList_GET_ITEM(object, static_cast<Py_ssize_t>(i)),
                                          PythonReference::Borrowed);
        } else if (object != nullptr) {
            fieldObject = PythonReference(PyObject_GetAttrString(object, field.name.c_str()));
            if (!fieldObject)
                PyErr_Clear();
        }
        fields.push_back(toValue(fieldObject.get(), innerType(type, field.type), depth + 1));
    }
    return ScriptValue::ofItems(std::move(fields));
}

// [name of an alternative, its value]; an unknown name chooses nothing.
ScriptValue selectToValue(PyObject* object, const Core::TypeDesc& type, int depth) {
    const auto& select = static_cast<const Core::SelectTypeDesc&>(type);
    if (object == nullptr || !PyList_Check(object) || PyList_GET_SIZE(object) != 2)
        refuse("Invalid select, must be a list with 2 elements");
    PythonReference name(PyList_GET_ITEM(object, 0), PythonReference::Borrowed);
    PythonReference value(PyList_GET_ITEM(object, 1), PythonReference::Borrowed);
    const std::string chosen = toString(name.get());
    for (std::size_t i = 0; i < select.choices.size(); ++i)
        if (select.choices[i].name == chosen)
            return ScriptValue::ofSelect(static_cast<std::int32_t>(i + 1),
                                         toValue(value.get(), innerType(type, select.choices[i].type), depth + 1));
    return ScriptValue::ofSelect(0, ScriptValue());
}

ScriptValue toValue(PyObject* object, const Core::TypeDesc& declared, int depth) {
    checkDepth(depth, declared);
    const Core::TypeDesc& type = resolveType(declared);
    switch (type.getKind()) {
    case Core::TypeDesc::BaseKind: return scalarToValue(object, type);
    case Core::TypeDesc::EnumKind: return ScriptValue::ofInteger(toLong(object));
    case Core::TypeDesc::ListKind: return listToValue(object, type, depth);
    case Core::TypeDesc::ArrayKind: return arrayToValue(object, type, depth);
    case Core::TypeDesc::StructKind: return structToValue(object, type, depth);
    case Core::TypeDesc::SelectKind: return selectToValue(object, type, depth);
    default: break;
    }
    throw ExceptionScript("Unsupported type %s", "", "", 0, declared.name.c_str());
}

// ------------------------------------------------------------- results

[[noreturn]] void badResult(const Core::TypeDesc& type) {
    throw ExceptionScript("Invalid result for type %s", "", "", 0, type.name.c_str());
}

PyObject* checked(PyObject* object) {
    if (object == nullptr)
        throw std::bad_alloc();
    return object;
}

PyObject* fromValue(Python& python, const ScriptValue& value, const Core::TypeDesc& declared, int depth);

PyObject* scalarFromValue(const ScriptValue& value, const Core::TypeDesc& base) {
    using Kind = ScriptValue::Kind;
    const ScalarRule rule = scalarRuleOf(base.name);
    switch (rule) {
    case ScalarRule::Short:
    case ScalarRule::UShort:
    case ScalarRule::Byte:
    case ScalarRule::Int:
    case ScalarRule::UInt:
    case ScalarRule::Long:
        if (value.kind == Kind::Integer)
            return checked(fromInt(value.integer));
        break;
    case ScalarRule::ULong:
        if (value.kind == Kind::Integer)
            return checked(fromUInt64(static_cast<std::uint64_t>(value.integer)));
        break;
    case ScalarRule::Double:
        if (value.kind == Kind::Real)
            return checked(fromDouble(value.real));
        break;
    case ScalarRule::Bool:
        if (value.kind == Kind::Boolean)
            return fromBool(value.boolean);
        break;
    case ScalarRule::String:
        if (value.kind == Kind::Text)
            return checked(fromString(value.text));
        break;
    case ScalarRule::None: Py_RETURN_NONE;
    case ScalarRule::Unsupported:
        throw ExceptionScript("Unsupported type %s", "", "", 0, base.name.c_str());
    }
    badResult(base);
}

PyObject* itemsToList(Python& python, const ScriptValue& value, const Core::TypeDesc& element, int depth) {
    PythonReference list(checked(PyList_New(static_cast<Py_ssize_t>(value.items.size()))));
    for (std::size_t i = 0; i < value.items.size(); ++i)
        PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), fromValue(python, value.items[i], element, depth + 1));
    return list.release();
}

PyObject* structFromValue(Python& python, const ScriptValue& value, const Core::TypeDesc& type, int depth) {
    const auto& structure = static_cast<const Core::StructTypeDesc&>(type);
    if (value.kind != ScriptValue::Kind::Items || value.items.size() != structure.fields.size())
        badResult(type);
    PythonReference fields(checked(PyTuple_New(static_cast<Py_ssize_t>(structure.fields.size()))));
    for (std::size_t i = 0; i < structure.fields.size(); ++i)
        PyTuple_SET_ITEM(fields.get(), static_cast<Py_ssize_t>(i),
                         fromValue(python, value.items[i], innerType(type, structure.fields[i].type), depth + 1));
    const std::string moduleName = type.module != nullptr ? type.module->name : std::string();
    PyObject* structClass = getStructClass(python, moduleName, type.name);
    PyObject* instance = PyObject_CallObject(structClass, fields.get());
    if (instance == nullptr) {
        PyObject* type_ = nullptr;
        PyObject* error = nullptr;
        PyObject* traceback = nullptr;
        PyErr_Fetch(&type_, &error, &traceback);
        PythonReference errorText(error != nullptr ? PyObject_Str(error) : nullptr);
        const char* text = errorText ? PyUnicode_AsUTF8(errorText.get()) : nullptr;
        const std::string message = text != nullptr ? text : "Unknown error";
        PyErr_Clear();
        Py_XDECREF(type_);
        Py_XDECREF(error);
        Py_XDECREF(traceback);
        throw ExceptionScript("Unable to build %s: %s", "", "", 0, type.name.c_str(), message.c_str());
    }
    return instance;
}

PyObject* fromValue(Python& python, const ScriptValue& value, const Core::TypeDesc& declared, int depth) {
    checkDepth(depth, declared);
    const Core::TypeDesc& type = resolveType(declared);
    switch (type.getKind()) {
    case Core::TypeDesc::BaseKind: return scalarFromValue(value, type);
    case Core::TypeDesc::EnumKind:
        if (value.kind != ScriptValue::Kind::Integer)
            badResult(declared);
        return checked(fromInt(value.integer));
    case Core::TypeDesc::ListKind:
        if (isByteList(type)) {
            if (value.kind != ScriptValue::Kind::Bytes)
                badResult(declared);
            return checked(fromByteArray(value.text));
        }
        if (value.kind != ScriptValue::Kind::Items)
            badResult(declared);
        return itemsToList(python, value, innerType(type, static_cast<const Core::ListTypeDesc&>(type).element),
                           depth);
    case Core::TypeDesc::ArrayKind: {
        const auto& array = static_cast<const Core::ArrayTypeDesc&>(type);
        if (value.kind != ScriptValue::Kind::Items || static_cast<std::int32_t>(value.items.size()) != array.size)
            badResult(declared);
        return itemsToList(python, value, innerType(type, array.element), depth);
    }
    case Core::TypeDesc::StructKind: return structFromValue(python, value, type, depth);
    case Core::TypeDesc::SelectKind: {
        const auto& select = static_cast<const Core::SelectTypeDesc&>(type);
        if (value.kind != ScriptValue::Kind::Select || value.choice < 0 ||
            value.choice > static_cast<std::int32_t>(select.choices.size()) ||
            (value.choice > 0 && value.items.size() != 1))
            badResult(declared);
        // An undefined value is ["", None]: the form the reverse conversion
        // reads back as undefined, so a value read can be passed back as is.
        PythonReference name;
        PythonReference item;
        if (value.choice == 0) {
            name = PythonReference(checked(fromString("")));
            item = PythonReference(Py_None, PythonReference::Borrowed);
        } else {
            const Core::SelectTypeDesc::Choice& choice = select.choices[static_cast<std::size_t>(value.choice - 1)];
            name = PythonReference(checked(fromString(choice.name)));
            item = PythonReference(fromValue(python, value.items.front(), innerType(type, choice.type), depth + 1));
        }
        PyObject* pair = checked(PyList_New(2));
        PyList_SET_ITEM(pair, 0, name.release());
        PyList_SET_ITEM(pair, 1, item.release());
        return pair;
    }
    default: break;
    }
    throw ExceptionScript("Unsupported type %s", "", "", 0, declared.name.c_str());
}

} // namespace

// ------------------------------------------------------------- scalars

std::int64_t toIntegerInRange(PyObject* object, std::int64_t minimum, std::int64_t maximum) {
    if (object == nullptr || !PyLong_Check(object))
        refuse("Invalid long");
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(object, &overflow);
    if (overflow != 0 || (value == -1 && PyErr_Occurred())) {
        PyErr_Clear();
        refuse("Invalid long");
    }
    if (value < minimum || value > maximum)
        refuse("Invalid long");
    return value;
}

std::int16_t toShort(PyObject* object) {
    return static_cast<std::int16_t>(toIntegerInRange(object, std::numeric_limits<std::int16_t>::min(),
                                                      std::numeric_limits<std::int16_t>::max()));
}

std::uint16_t toUShort(PyObject* object) {
    return static_cast<std::uint16_t>(toIntegerInRange(object, 0, std::numeric_limits<std::uint16_t>::max()));
}

std::uint8_t toByte(PyObject* object) {
    return static_cast<std::uint8_t>(toIntegerInRange(object, 0, std::numeric_limits<std::uint8_t>::max()));
}

std::int32_t toLong(PyObject* object) {
    return static_cast<std::int32_t>(toIntegerInRange(object, std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max()));
}

std::uint32_t toUInt(PyObject* object) {
    return static_cast<std::uint32_t>(toIntegerInRange(object, 0, std::numeric_limits<std::uint32_t>::max()));
}

std::int64_t toInt64(PyObject* object) {
    return toIntegerInRange(object, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
}

std::uint64_t toUInt64(PyObject* object) {
    if (object == nullptr || !PyLong_Check(object))
        refuse("Invalid long");
    const unsigned long long value = PyLong_AsUnsignedLongLong(object);
    if (value == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
        PyErr_Clear();
        refuse("Invalid long");
    }
    return value;
}

double toDouble(PyObject* object) {
    if (object != nullptr && PyFloat_Check(object)) {
        const double value = PyFloat_AsDouble(object);
        if (value == -1.0 && PyErr_Occurred()) {
            PyErr_Clear();
            refuse("Invalid double");
        }
        return value;
    }
    if (object != nullptr && PyLong_Check(object)) {
        const double value = PyLong_AsDouble(object);
        if (value == -1.0 && PyErr_Occurred()) {
            PyErr_Clear();
            refuse("Invalid double");
        }
        return value;
    }
    refuse("Invalid double");
}

bool toBool(PyObject* object) {
    if (object == Py_True)
        return true;
    if (object == Py_False)
        return false;
    refuse("Invalid boolean");
}

std::string toString(PyObject* object) {
    if (object == nullptr || !PyUnicode_Check(object))
        refuse("Invalid string");
    Py_ssize_t size = 0;
    const char* text = PyUnicode_AsUTF8AndSize(object, &size);
    if (text == nullptr) {
        // Lone surrogates have no UTF-8 form.
        PyErr_Clear();
        refuse("Invalid string");
    }
    if (std::memchr(text, '\0', static_cast<std::size_t>(size)) != nullptr)
        refuse("Invalid string");
    return std::string(text, static_cast<std::size_t>(size));
}

std::string toByteArray(PyObject* object) {
    if (object == nullptr || !PyByteArray_Check(object))
        refuse("Invalid ByteArray");
    return std::string(PyByteArray_AS_STRING(object), static_cast<std::size_t>(PyByteArray_GET_SIZE(object)));
}

PyObject* fromInt(std::int64_t value) {
    return PyLong_FromLongLong(value);
}

PyObject* fromUInt64(std::uint64_t value) {
    return PyLong_FromUnsignedLongLong(value);
}

PyObject* fromDouble(double value) {
    return PyFloat_FromDouble(value);
}

PyObject* fromBool(bool value) {
    return PyBool_FromLong(value ? 1 : 0);
}

PyObject* fromString(const std::string& value) {
    return PyUnicode_DecodeUTF8(value.data(), static_cast<Py_ssize_t>(value.size()), "surrogateescape");
}

PyObject* fromByteArray(const std::string& value) {
    return PyByteArray_FromStringAndSize(value.data(), static_cast<Py_ssize_t>(value.size()));
}

// ------------------------------------------------------ by catalogue type

ScriptValue toScriptValue(PyObject* object, const Core::TypeDesc& type) {
    return toValue(object, type, 0);
}

PyObject* fromScriptValue(Python& python, const ScriptValue& value, const Core::TypeDesc& type) {
    return fromValue(python, value, type, 0);
}

} // namespace Ormel::Script
