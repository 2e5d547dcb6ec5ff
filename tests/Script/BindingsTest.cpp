#include "BindingsTestModules.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace Ormel::Script {
namespace {

using Testing::consoleOutputOf;
using Testing::entryRecord;
using Testing::eval;
using Testing::run;

class Bindings : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Testing::ensureBindingModules(); }
};

using Testing::outcomeOf;

std::string outcome(const std::string& call) {
    return outcomeOf(call);
}

struct CallCase {
    const char* call;
    const char* expected;
};

class BindingCalls : public Bindings, public ::testing::WithParamInterface<CallCase> {};

TEST_P(BindingCalls, ConvertBothWays) {
    EXPECT_EQ(outcome(GetParam().call), GetParam().expected) << GetParam().call;
}

INSTANTIATE_TEST_SUITE_P(
    Scalars, BindingCalls,
    ::testing::Values(
        CallCase{"olm.tbase.echoInt(True)", "1"}, CallCase{"olm.tbase.echoInt(-2**31)", "-2147483648"},
        CallCase{"olm.tbase.echoInt(2**31)", "Error: Invalid long"},
        CallCase{"olm.tbase.echoInt(2.5)", "Error: Invalid long"},
        CallCase{"olm.tbase.echoUInt(2**32 - 1)", "4294967295"},
        CallCase{"olm.tbase.echoUInt(-1)", "Error: Invalid long"},
        CallCase{"olm.tbase.echoLong(2**40)", "1099511627776"},
        CallCase{"olm.tbase.echoULong(2**64 - 1)", "18446744073709551615"},
        CallCase{"olm.tbase.echoDouble(2)", "2.0"}, CallCase{"olm.tbase.echoDouble('2')", "Error: Invalid double"},
        CallCase{"olm.tbase.echoBool(False)", "False"}, CallCase{"olm.tbase.echoBool(1)", "Error: Invalid boolean"},
        CallCase{"olm.tbase.echoString('caf\\u00e9')", "'caf\xc3\xa9'"},
        CallCase{"olm.tbase.echoString('a.olm\\0.txt')", "Error: Invalid string"},
        CallCase{"olm.tbase.echoEnum(olm.tbase.Level.HIGH)", "7"},
        CallCase{"olm.tbase.echoEnum(2**31)", "Error: Invalid long"},
        CallCase{"olm.tbase.echoBytes(bytearray(b'\\x00\\xff'))", "bytearray(b'\\x00\\xff')"},
        CallCase{"olm.tbase.echoBytes(b'ab')", "Error: Invalid ByteArray"}));

INSTANTIATE_TEST_SUITE_P(
    Composites, BindingCalls,
    ::testing::Values(
        CallCase{"olm.tbase.echoList([1, 2**32 - 1])", "[1, 4294967295]"}, CallCase{"olm.tbase.echoList([])", "[]"},
        CallCase{"olm.tbase.echoList((1, 2))", "Error: Invalid list"},
        CallCase{"olm.tbase.echoList([1, -1])", "Error: Invalid long"},
        // Structures: a list of as many numbers as fields, the class, or any
        // object with the attributes; an alias result is built by its target.
        CallCase{"olm.tshapes.echoPoint([1, 2, 3])", "olm.tshapes.Point3(1.0, 2.0, 3.0)"},
        CallCase{"olm.tshapes.echoPoint(olm.tshapes.Vector3(z=4))", "olm.tshapes.Point3(0.0, 0.0, 4.0)"},
        CallCase{"olm.tshapes.echoPoint(type('P', (), {'x': 1, 'y': 2, 'z': 3})())",
                 "olm.tshapes.Point3(1.0, 2.0, 3.0)"},
        CallCase{"olm.tshapes.echoPoint((1, 2, 3))", "Error: Invalid double"},
        CallCase{"olm.tshapes.echoPoint([1, 2])", "Error: Invalid double"},
        CallCase{"olm.tshapes.echoAffine([[1, 2, 3], [4, 5, 6]])",
                 "olm.tshapes.Affine(olm.tshapes.Point3(1.0, 2.0, 3.0), olm.tshapes.Point3(4.0, 5.0, 6.0))"},
        CallCase{"olm.tshapes.echoAffine()",
                 "olm.tshapes.Affine(olm.tshapes.Point3(0.0, 0.0, 0.0), olm.tshapes.Point3(1.0, 0.0, 0.0))"},
        CallCase{"olm.tshapes.echoMatrix([[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]])",
                 "[[1.0, 0.0, 0.0, 0.0], [0.0, 1.0, 0.0, 0.0], [0.0, 0.0, 1.0, 0.0], [0.0, 0.0, 0.0, 1.0]]"},
        CallCase{"olm.tshapes.echoMatrix([[1, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]])",
                 "Error: Invalid array size"},
        CallCase{"olm.tshapes.echoMatrix([[1, 0, 0, 0]] * 3)", "Error: Invalid array size"},
        CallCase{"olm.tshapes.echoMatrix(((1, 0, 0, 0),) * 4)", "Error: Invalid array"},
        CallCase{"olm.tshapes.echoPick(['count', 3])", "['count', 3]"},
        CallCase{"olm.tshapes.echoPick(['point', [1, 2, 3]])", "['point', olm.tshapes.Point3(1.0, 2.0, 3.0)]"},
        // An unknown name leaves the value undefined; an undefined value comes
        // back as ['', None], which reads back as undefined again.
        CallCase{"olm.tshapes.echoPick(['nothing', 3])", "['', None]"},
        CallCase{"olm.tshapes.echoPick(olm.tshapes.echoPick(['', 3]))", "['', None]"},
        CallCase{"olm.tshapes.echoPick(['count'])", "Error: Invalid select, must be a list with 2 elements"},
        CallCase{"olm.tshapes.echoPick([3, 3])", "Error: Invalid string"}));

// Positional order: required parameters, then optional ones; omitted
// optional parameters take their catalogue defaults.
INSTANTIATE_TEST_SUITE_P(
    Arguments, BindingCalls,
    ::testing::Values(
        CallCase{"olm.tbase.mixed(1, 'c')", "{'a': 1, 'b': 5, 'c': 'c', 'd': 'x \"y\"', 'e': 7}"},
        CallCase{"olm.tbase.mixed(1, 'c', 2, 'd', 0)", "{'a': 1, 'b': 2, 'c': 'c', 'd': 'd', 'e': 0}"},
        CallCase{"olm.tbase.mixed(c='c', a=1, e=olm.tbase.Level.LOW)",
                 "{'a': 1, 'b': 5, 'c': 'c', 'd': 'x \"y\"', 'e': 0}"},
        CallCase{"olm.tbase.mixed(1)", "TypeError: mixed() missing required argument 'c' (pos 2)"},
        CallCase{"olm.tbase.mixed(1, 'c', 2, 'd', 0, 9)",
                 "TypeError: mixed() takes at most 5 arguments (6 given)"},
        CallCase{"olm.tbase.mixed(1, 'c', z=1)", "TypeError: 'z' is an invalid keyword argument for mixed()"},
        CallCase{"olm.tbase.mixed(1, 'c', a=1)",
                 "TypeError: argument for mixed() given by name ('a') and position (1)"},
        CallCase{"olm.tbase.mixed(1, 'c', None)", "Error: Invalid long"},
        CallCase{"olm.tbase.lockState(1)", "TypeError: lockState() takes at most 0 arguments (1 given)"},
        CallCase{"olm.tbase.notBuilt()", "Error: Not yet implemented"},
        CallCase{"olm.tbase.fail('engine')", "Error: engine says no"},
        CallCase{"olm.tbase.fail('interface says no')", "Error: interface says no"}));

TEST_F(Bindings, FailuresAreLoggedAndRaisedAsOlmError) {
    std::string shown = consoleOutputOf([] { EXPECT_EQ(outcome("olm.tbase.fail('bad input')"), "Error: bad input"); });
    EXPECT_NE(shown.find("Command Failed : bad input\n"), std::string::npos) << shown;
    EXPECT_EQ(eval("issubclass(olm.Error, Exception)"), "True");
    EXPECT_EQ(outcome("olm.tbase.fail('%s%n')"), "Error: %s%n");

    shown = consoleOutputOf([] { EXPECT_EQ(outcome("olm.tbase.echoInt(2.5)"), "Error: Invalid long"); });
    EXPECT_NE(shown.find("Command Failed : Invalid long\n"), std::string::npos) << shown;

    // The interpreter's own refusals are not the engine's business.
    shown = consoleOutputOf([] { outcome("olm.tbase.echoInt(z=1)"); });
    EXPECT_EQ(shown.find("Command Failed"), std::string::npos) << shown;
}

TEST_F(Bindings, EngineRunsWithoutTheInterpreterLockAndGetsConvertedValues) {
    EXPECT_EQ(outcome("olm.tbase.lockState()"), "False");
    EXPECT_FALSE(entryRecord().lockHeld);
    EXPECT_EQ(outcome("olm.tbase.mixed(1, 'c')"), "{'a': 1, 'b': 5, 'c': 'c', 'd': 'x \"y\"', 'e': 7}");
    EXPECT_EQ(entryRecord().arguments, (std::vector<std::string>{"1", "5", "'c'", "'x \"y\"'", "7"}));
    // Texts reach the engine whole, never cut at a NUL.
    EXPECT_EQ(outcome("olm.tbase.echoString('a.olm\\0.txt')"), "Error: Invalid string");
    EXPECT_EQ(entryRecord().arguments, (std::vector<std::string>{"1", "5", "'c'", "'x \"y\"'", "7"}));
}

TEST_F(Bindings, ModuleContents) {
    // Names keep the catalogue's case; the sub-module is also a main name.
    EXPECT_EQ(eval("olm.tbase.__name__"), "Tbase");
    EXPECT_EQ(eval("tbase is olm.tbase and tshapes is olm.tshapes"), "True");
    EXPECT_EQ(eval("hasattr(olm.tbase, 'hidden')"), "False");
    EXPECT_EQ(eval("olm.tbase.Level.HIGH, olm.tbase.Level.LOW"), "(7, 0)");
    EXPECT_EQ(eval("[n for n in dir(olm.tbase.Empty) if not n.startswith('__')]"), "[]");
    EXPECT_EQ(eval("olm.tbase.Entity, olm.tbase.Occurrence"), "(1, 0)");
    EXPECT_EQ(eval("olm.tbase.Pi"), "3.141592653589793");
    EXPECT_EQ(eval("olm.tbase.Greeting"), "say \"hi\"");
    EXPECT_EQ(eval("olm.tbase.EventManager == {} or list(olm.tbase.EventManager)"), "True");
    EXPECT_EQ(eval("olm.tshapes.Vector3 is olm.tshapes.Point3"), "True");
}

TEST_F(Bindings, Docstrings) {
    EXPECT_EQ(eval("olm.tbase.mixed.__doc__"), "\tDeprecated :Optional parameter declared between required ones\n"
                                               "Parameters\n----------\n"
                                               "a : Int\n\tFirst\n\n"
                                               "b : Int , optional\n\t(default: 5)\n\t\n\n"
                                               "c : String\n\tThird\n\n"
                                               "d : FilePath , optional\n\t(default: \"x \\\"y\\\"\")\n\t\n\n"
                                               "e : Level , optional\n\t(default: HIGH)\n\t\n\n"
                                               "Returns:\n-------\n"
                                               "a : Int\n\t\n\nb : Int\n\t\n\nc : String\n\t\n\n"
                                               "d : FilePath\n\t\n\ne : Level\n\t\n\n");
    EXPECT_EQ(eval("olm.tbase.mixed.__text_signature__"), "(a, /,b, c, d, e)");
    EXPECT_EQ(eval("olm.tbase.notBuilt.__doc__"), "\tNo entry yet\n");
    EXPECT_EQ(eval("olm.tbase.addTickCallback.__doc__"), "Connect a callback to Tick event");
    EXPECT_EQ(eval("olm.tbase.removeTickCallback.__doc__"), "Remove a callback off Tick event");
}

TEST_F(Bindings, StructureClasses) {
    EXPECT_EQ(eval("repr(olm.tshapes.Point3())"), "olm.tshapes.Point3(0, 0, 0)");
    EXPECT_EQ(eval("repr(olm.tbase.StringPair('a', 'b'))"), "olm.tbase.StringPair(\"a\", \"b\")");
    // repr() always evaluates back to an equal instance.
    for (const char* value :
         {"olm.tshapes.Point3(1.5, -2, 3)", "olm.tbase.StringPair('say \"hi\"', \"it's\\n\")",
          "olm.tshapes.Affine()", "olm.tshapes.Holder([1, 2], olm.tbase.Level.LOW, False, 'n', ['count', 2])"})
        EXPECT_EQ(eval(std::string("eval(repr(") + value + ")) == " + value), "True") << value;
    EXPECT_EQ(eval("olm.tshapes.Point3(1, 2, 3) != olm.tshapes.Point3(1, 2, 4)"), "True");
    // Foreign objects are left to Python instead of failing on a missing field.
    EXPECT_EQ(eval("olm.tshapes.Point3() == 5, olm.tshapes.Point3() == object()"), "(False, False)");
    EXPECT_EQ(outcome("hash(olm.tshapes.Point3())"), "TypeError: unhashable type: 'Point3'");
    // Defaults: catalogue values, and fresh objects for every instance.
    EXPECT_EQ(eval("repr(olm.tshapes.Holder())"),
              "olm.tshapes.Holder([], 7, True, \"\", [])");
    run("__h1__ = olm.tshapes.Holder(); __h2__ = olm.tshapes.Holder(); __h1__.items.append(1)\n"
        "__a1__ = olm.tshapes.Affine(); __a2__ = olm.tshapes.Affine(); __a1__.origin.x = 9\n");
    EXPECT_EQ(eval("__h2__.items, __a2__.origin.x"), "([], 0)");
    EXPECT_EQ(eval("repr(olm.tshapes.Affine(xAxis=olm.tshapes.Vector3(0, 1, 0)))"),
              "olm.tshapes.Affine(olm.tshapes.Point3(0, 0, 0), olm.tshapes.Point3(0, 1, 0))");
}

TEST_F(Bindings, EventConnectors) {
    // A native connector keeps the lock, takes a callable and optional data.
    run("__seen__ = []\n__id__ = olm.tbase.addTickCallback(lambda n, d: __seen__.append((n, d)), 'data')\n");
    EXPECT_EQ(eval("__id__, __seen__"), "(7, [(41, 'data')])");
    EXPECT_EQ(outcome("olm.tbase.addTickCallback(5)"), "TypeError: parameter must be callable");
    EXPECT_EQ(outcome("olm.tbase.addTickCallback(callback=print)"),
              "TypeError: addTickCallback() takes no keyword arguments");
    EXPECT_EQ(outcome("olm.tbase.removeTickCallback(3)"), "None");
    EXPECT_EQ(entryRecord().removedId, 3u);
    EXPECT_EQ(outcome("olm.tbase.removeTickCallback(-1)"), "Error: Invalid long");
    EXPECT_EQ(outcome("olm.tbase.removeTickCallback(99)"), "Error: Unknown callback 99");

    // Without a native connector: Python-side registry and emitter, quiet
    // while nothing is connected.
    EXPECT_EQ(outcome("olm.tbase.emitMovedCallback(1)"), "None");
    run("__moves__ = []\nolm.tbase.addMovedCallback(lambda count, level: __moves__.append((count, level)))\n"
        "olm.tbase.addMovedCallback(lambda count, level: __moves__.append(('second', count)))\n"
        "olm.tbase.emitMovedCallback(3)\nolm.tbase.emitMovedCallback(4, level=2)\n");
    EXPECT_EQ(eval("__moves__"), "[(3, 0), ('second', 3), (4, 2), ('second', 4)]");
    EXPECT_EQ(outcome("olm.tbase.removeMovedCallback(1)"), "Error: Not yet implemented");
}

} // namespace
} // namespace Ormel::Script
