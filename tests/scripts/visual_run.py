# Visual scripts run from Python: results, values kept as data, outputs read
# by name.
import os
import sys
import tempfile
import olm

here = os.path.join(os.path.dirname(os.path.abspath(sys.argv[0])), "visual")


def run(name, arguments):
    return olm.vsrunner.vs_run(os.path.join(here, name), arguments)


assert run("add.json", [1, 2]) == "3", run("add.json", [1, 2])
assert run("add.json", [1.5, 2]) == "3.5"
# Every end input, in input order.
assert run("three.json", [1, 2]) == "[2, 1, c]", run("three.json", [1, 2])

# Arguments are values: a text that reads as code stays a text.
folder = tempfile.mkdtemp()
marker = os.path.join(folder, "pwned")
text = "__import__('os').system('touch " + marker + "')"
assert run("add.json", [text, "!"]) == text + "!"
assert not os.path.exists(marker)
os.rmdir(folder)

# Three results of one call, each taken by its output name.
core.configureInterfaceLogger(True, False, True)
assert run("logger.json", []) == "[True, False, True]"
core.configureInterfaceLogger(False, False, True)
assert run("logger.json", []) == "[True, False, False]", run("logger.json", [])
core.configureInterfaceLogger(True, True, True)

# The runner module is also bound in the main module, and a run leaves the
# caller's list as it was.
values = [3, 4]
assert vsrunner.vs_run(os.path.join(here, "add.json"), values) == "7"
assert values == [3, 4]
print("visual run ok")
