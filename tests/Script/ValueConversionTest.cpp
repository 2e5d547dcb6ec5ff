#include "ScriptTestSupport.h"

#include "Script/ExceptionScript.h"
#include "Script/PythonReference.h"
#include "Script/PythonText.h"
#include "Script/ValueConversion.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>

namespace Ormel::Script {
namespace {

using Testing::interpreter;

// A converter's answer as text: the value read, or its error message.
using Reader = std::function<std::string(PyObject*)>;

template <typename Convert> Reader reader(Convert convert) {
    return [convert](PyObject* object) { return std::to_string(convert(object)); };
}

struct ConversionCase {
    const char* converter;
    const char* expression; // evaluated in the main module; "<absent>" is a null object
    std::string expected;   // the value read, or "!" and the message
};

std::string convertText(const ConversionCase& c) {
    static const std::map<std::string, Reader> readers = {
        {"toShort", reader(&toShort)},
        {"toUShort", reader(&toUShort)},
        {"toByte", reader([](PyObject* o) { return int(toByte(o)); })},
        {"toLong", reader(&toLong)},
        {"toUInt", reader(&toUInt)},
        {"toInt64", reader(&toInt64)},
        {"toUInt64", reader(&toUInt64)},
        {"toDouble", [](PyObject* o) {
             std::ostringstream s;
             s << toDouble(o);
             return s.str();
         }},
        {"toBool", [](PyObject* o) { return std::string(toBool(o) ? "true" : "false"); }},
        {"toString", [](PyObject* o) { return toString(o); }},
        {"toByteArray", [](PyObject* o) { return toByteArray(o); }},
    };
    (void)interpreter();
    GilGuard gil;
    PythonReference object;
    if (std::string(c.expression) != "<absent>") {
        PyObject* main = getMainDictionary();
        object = PythonReference(PyRun_String(c.expression, Py_eval_input, main, main));
        if (!object)
            return "bad test expression: " + takeErrorText();
    }
    std::string answer;
    try {
        answer = readers.at(c.converter)(object.get());
    } catch (const ExceptionScript& error) {
        answer = "!" + error.getMessage();
    }
    if (PyErr_Occurred()) {
        PyErr_Clear();
        answer += " (error left pending)";
    }
    return answer;
}

class ScalarConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ScalarConversion, ReadsOrRefusesWithItsMessage) {
    const ConversionCase& c = GetParam();
    EXPECT_EQ(convertText(c), c.expected) << c.converter << "(" << c.expression << ")";
}

// Integer widths are checked against their own ranges after a 64-bit read:
// nothing is cut or sign-extended on the way.
INSTANTIATE_TEST_SUITE_P(
    Integers, ScalarConversion,
    ::testing::Values(
        ConversionCase{"toLong", "True", "1"}, ConversionCase{"toLong", "False", "0"},
        ConversionCase{"toLong", "2**31 - 1", "2147483647"}, ConversionCase{"toLong", "-2**31", "-2147483648"},
        ConversionCase{"toLong", "2**31", "!Invalid long"}, ConversionCase{"toLong", "-2**31 - 1", "!Invalid long"},
        ConversionCase{"toLong", "2**32 + 5", "!Invalid long"}, ConversionCase{"toLong", "2**70", "!Invalid long"},
        ConversionCase{"toLong", "2.5", "!Invalid long"}, ConversionCase{"toLong", "2.0", "!Invalid long"},
        ConversionCase{"toLong", "'1'", "!Invalid long"}, ConversionCase{"toLong", "None", "!Invalid long"},
        ConversionCase{"toLong", "<absent>", "!Invalid long"},
        ConversionCase{"toLong", "type('Sub', (int,), {})(7)", "7"},
        ConversionCase{"toUInt", "2**32 - 1", "4294967295"}, ConversionCase{"toUInt", "-1", "!Invalid long"},
        ConversionCase{"toUInt", "2**32", "!Invalid long"},
        ConversionCase{"toShort", "-32768", "-32768"}, ConversionCase{"toShort", "32768", "!Invalid long"},
        ConversionCase{"toUShort", "65535", "65535"}, ConversionCase{"toUShort", "65536", "!Invalid long"},
        ConversionCase{"toUShort", "-1", "!Invalid long"},
        ConversionCase{"toByte", "255", "255"}, ConversionCase{"toByte", "256", "!Invalid long"},
        ConversionCase{"toInt64", "2**40", "1099511627776"},
        ConversionCase{"toInt64", "-2**63", "-9223372036854775808"},
        ConversionCase{"toInt64", "2**63", "!Invalid long"},
        ConversionCase{"toUInt64", "2**64 - 1", "18446744073709551615"},
        ConversionCase{"toUInt64", "-1", "!Invalid long"}, ConversionCase{"toUInt64", "2**64", "!Invalid long"},
        ConversionCase{"toUInt64", "1.0", "!Invalid long"}));

INSTANTIATE_TEST_SUITE_P(
    Others, ScalarConversion,
    ::testing::Values(
        ConversionCase{"toDouble", "2", "2"}, ConversionCase{"toDouble", "2.5", "2.5"},
        ConversionCase{"toDouble", "True", "1"}, ConversionCase{"toDouble", "2**53", "9.0072e+15"},
        ConversionCase{"toDouble", "10**400", "!Invalid double"}, ConversionCase{"toDouble", "'2'", "!Invalid double"},
        ConversionCase{"toDouble", "None", "!Invalid double"}, ConversionCase{"toDouble", "<absent>", "!Invalid double"},
        ConversionCase{"toBool", "True", "true"}, ConversionCase{"toBool", "False", "false"},
        ConversionCase{"toBool", "1", "!Invalid boolean"}, ConversionCase{"toBool", "0", "!Invalid boolean"},
        ConversionCase{"toBool", "None", "!Invalid boolean"}, ConversionCase{"toBool", "<absent>", "!Invalid boolean"},
        ConversionCase{"toString", "'a.olm'", "a.olm"}, ConversionCase{"toString", "''", ""},
        ConversionCase{"toString", "'\\u00e9'", "\xc3\xa9"},
        ConversionCase{"toString", "type('S', (str,), {})('sub')", "sub"},
        ConversionCase{"toString", "'a.olm\\0.txt'", "!Invalid string"},
        ConversionCase{"toString", "'\\0'", "!Invalid string"},
        ConversionCase{"toString", "'\\ud800'", "!Invalid string"},
        ConversionCase{"toString", "b'a'", "!Invalid string"}, ConversionCase{"toString", "1", "!Invalid string"},
        ConversionCase{"toString", "<absent>", "!Invalid string"},
        ConversionCase{"toByteArray", "bytearray(b'a\\0b')", std::string("a\0b", 3)},
        ConversionCase{"toByteArray", "b'ab'", "!Invalid ByteArray"},
        ConversionCase{"toByteArray", "[1, 2]", "!Invalid ByteArray"},
        ConversionCase{"toByteArray", "<absent>", "!Invalid ByteArray"}));

TEST(ScalarConversionBack, ValuesKeepTheirWidth) {
    (void)interpreter();
    GilGuard gil;
    const auto text = [](PyObject* object) {
        PythonReference owned(object);
        PythonReference repr(PyObject_Repr(object));
        return std::string(PyUnicode_AsUTF8(repr.get()));
    };
    EXPECT_EQ(text(fromInt(std::int64_t{1} << 40)), "1099511627776");
    EXPECT_EQ(text(fromInt(-5)), "-5");
    EXPECT_EQ(text(fromUInt64(~std::uint64_t{0})), "18446744073709551615");
    EXPECT_EQ(text(fromDouble(2.0)), "2.0");
    EXPECT_EQ(text(fromBool(true)), "True");
    EXPECT_EQ(text(fromString("caf\xc3\xa9")), "'caf\xc3\xa9'");
    // Bytes that are not UTF-8 survive as escapes instead of failing.
    EXPECT_EQ(text(fromString("a\xff")), "'a\\udcff'");
    EXPECT_EQ(text(fromByteArray(std::string("a\0b", 3))), "bytearray(b'a\\x00b')");
}

} // namespace
} // namespace Ormel::Script
