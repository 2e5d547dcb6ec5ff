# core.installPlugin during a script run, and core.executeCommand.
import os
import sys
import zipfile
import olm
from olm import core

fixtures = sys.argv[1]
appdata = os.environ["APPDATA"] + "/OrmelStudio"
home = os.path.dirname(os.environ["APPDATA"])

def fails(call, message):
    try:
        call()
    except olm.Error as error:
        assert message in str(error), str(error)
        return
    raise Exception("no failure: " + message)

core.executeCommand("executed = 6 * 7")
assert executed == 42
fails(lambda: core.executeCommand("1/0"), "Command execution error : division by zero")

fails(lambda: core.installPlugin(fixtures + "/Upper.OLMEXT", False, False),
      "Invalid plugin file : must have .olmext extension")
fails(lambda: core.installPlugin(home + "/missing.olmext", False, False), "Plugin installation failed")

def archive(name, entries):
    path = home + "/" + name
    with zipfile.ZipFile(path, "w") as z:
        for entry, text in entries:
            z.writestr(entry, text)
    return path

fails(lambda: core.installPlugin(archive("...zip", [("x/plugin.xml", "")]), False, False),
      "Invalid plugin file name")
fails(lambda: core.installPlugin(archive("escape.zip", [("escape/plugin.xml", ""), ("../x", "out")]), False, False),
      "Zip extract error")
assert not os.path.exists(appdata + "/x") and not os.path.exists(appdata + "/plugins/escape")

# A zipped plug-in folder, then a package: each is loaded again at once.
folder = archive("zipped.zip", [("zipped/plugin.xml", '<module name="Zipped"/>')])
core.installPlugin(folder, False, False)
assert "Zipped" in core.getModulesName()
core.installPlugin(fixtures + "/gamma.olmext", False, True)
assert os.path.isfile(appdata + "/plugins/gamma.olmext")
names = core.getModulesName()
assert "Gamma" in names and "Zipped" in names, names

print("plugins install ok")
