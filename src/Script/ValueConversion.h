#pragma once
// Conversions between Python objects and interface values, written once per
// kind of catalogue type. The caller holds the interpreter lock. Every `to...`
// refuses what it cannot take with ExceptionScript and its message; a null
// object (an absent argument or attribute) is refused like any other.
//
// Integers are read through 64-bit calls and checked against the range of
// the interface width they are meant for, so a value that does not fit is
// refused ("Invalid long") instead of being cut or sign-extended.
// Include only from sources that include <Python.h> first.

#include <Python.h>

#include "Script/ScriptValue.h"

#include <cstdint>
#include <string>

namespace Ormel::Core {
class TypeDesc;
}

namespace Ormel::Script {

class Python;

// -------------------------------------------------------------- scalars

// An int (bool included) within [minimum, maximum]; else "Invalid long".
std::int64_t toIntegerInRange(PyObject* object, std::int64_t minimum, std::int64_t maximum);
std::int16_t toShort(PyObject* object);
std::uint16_t toUShort(PyObject* object);
std::uint8_t toByte(PyObject* object);
// Int and enumerations: signed 32 bits.
std::int32_t toLong(PyObject* object);
// UInt and entity identifiers: 0 to 2^32 - 1.
std::uint32_t toUInt(PyObject* object);
// Long: signed 64 bits.
std::int64_t toInt64(PyObject* object);
// ULong: 0 to 2^64 - 1.
std::uint64_t toUInt64(PyObject* object);
// A float, or an int that a double holds ("Invalid double").
double toDouble(PyObject* object);
// Exactly True or False ("Invalid boolean").
bool toBool(PyObject* object);
// A str without NUL characters, as UTF-8 ("Invalid string"): a text cut at
// a NUL would name another file or value than the one written.
std::string toString(PyObject* object);
// The bytes of a bytearray; bytes objects are refused ("Invalid ByteArray").
std::string toByteArray(PyObject* object);

// New references; null with a Python error set only when memory runs out.
PyObject* fromInt(std::int64_t value);
PyObject* fromUInt64(std::uint64_t value);
PyObject* fromDouble(double value);
PyObject* fromBool(bool value);
// Bytes that are not UTF-8 are kept as surrogate escapes.
PyObject* fromString(const std::string& value);
PyObject* fromByteArray(const std::string& value);

// ------------------------------------------------------ by catalogue type

// A Python object as a value of `type`, read by the rule of the type's kind
// (aliases followed). Throws ExceptionScript with the refusing converter's
// message, or "Unsupported type %s" for a basic type that no rule serves.
ScriptValue toScriptValue(PyObject* object, const Core::TypeDesc& type);
// A new Python object for a value of `type`; structures become instances of
// their generated class. Throws ExceptionScript "Invalid result for type %s"
// when the value does not have the type's shape, and the class lookup's
// Exception when the class is missing.
PyObject* fromScriptValue(Python& python, const ScriptValue& value, const Core::TypeDesc& type);

} // namespace Ormel::Script
