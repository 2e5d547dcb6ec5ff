# Plug-ins found at start: two folders and a package of the user's plug-in
# folder, a folder of the all users' one; their functions run from Python.
import os
import olm
from olm import core

# A folder plug-in's script, importing from the plug-in's "modules".
assert olm.alpha.twice(4) == 8
assert olm.alpha.twice.__doc__.startswith("\tDoubles")
# A package's script, importing another script of the package and a module
# of its modules archive.
assert olm.gamma.triple(2) == 6
assert olm.delta.hello() == "hello from delta"

# A function backed by a visual script hands its path and arguments, in
# parameter order with the defaults filled in, to olm.vsrunner.vs_run.
calls = []
class Runner:
    @staticmethod
    def vs_run(path, args):
        calls.append((path, args))
        return "ran"
olm.vsrunner = Runner
assert olm.beta.flow(1) == "ran"
assert olm.beta.flow(2, b="x") == "ran"
assert calls[0][0].endswith("/plugins/beta/scripts/flow.json"), calls
assert [args for _, args in calls] == [[1, "hello"], [2, "x"]], calls
try:
    olm.beta.flow()
    raise Exception("a missing argument was accepted")
except TypeError:
    pass

names = core.getModulesName()
for name in ("Alpha", "Beta", "Gamma", "Delta"):
    assert name in names, names
for name in ("Open", "Broken4"):
    assert name not in names, names

# Folders before packages in each root, the user's root before all users'.
log_path = os.environ["APPDATA"] + "/OrmelStudio/[Batch]lastSession.log"
with open(log_path, encoding="utf8") as f:
    log = f.read()
loaded = [line.split('"')[1].split("/plugins/")[1] for line in log.splitlines() if "Loading plugin from" in line]
assert sorted(loaded[:2]) == ["alpha", "beta"], loaded
assert sorted(loaded[2:4]) == ["broken4.olmext", "gamma.olmext"], loaded
assert loaded[4:] == ["delta"], loaded
assert "Invalid plugin format version (4)" in log

print("plugins load ok")
