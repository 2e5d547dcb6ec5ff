# Faulty visual scripts and calls end with olm.Error and a message that names
# the fault; none of them hangs.
import os
import sys
import olm

here = os.path.join(os.path.dirname(os.path.abspath(sys.argv[0])), "visual")


def failure(name, arguments):
    try:
        result = olm.vsrunner.vs_run(os.path.join(here, name), arguments)
    except olm.Error as error:
        return str(error)
    raise AssertionError(name + " gave " + repr(result))


cases = [
    ("cycle.json", [], "Error: Execution Dependency cycle detected"),
    ("unlinked_end.json", [], "Error: EndBlock's execution slot is not connected"),
    ("not_json.json", [], "is not a JSON object"),
    ("no_begin.json", [], "Error: the visual script has no BeginBlock"),
    ("dangling.json", [], "Error: relation r1 links to an unknown block {gone}"),
    ("missing.json", [], "Error: unable to read the visual script"),
    ("color.json", ["red"], "Error in 'Core::getColorFromIndex' block: "),
    ("add.json", [1], "Error: the visual script takes 2 to 2 arguments, 1 given"),
    ("add.json", (1, 2), "the arguments of a visual script must be a list"),
]
for name, arguments, expected in cases:
    message = failure(name, arguments)
    assert expected in message, name + ": " + message
    print("refused " + name + ": " + message)

try:
    olm.vsrunner.vs_run(os.path.join(here, "add.json"))
    raise AssertionError("vs_run with one argument ran")
except TypeError as error:
    assert "vs_run" in str(error)

# The interpreter is still usable after the failures.
assert olm.vsrunner.vs_run(os.path.join(here, "add.json"), [2, 3]) == "5"
print("visual errors ok")
