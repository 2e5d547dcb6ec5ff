# The system-service and preset functions of olm.core from a script.
import os
import subprocess
import sys
import tempfile
import time
import olm

core = olm.core
home = os.path.dirname(os.environ["APPDATA"])
user_folder = os.path.join(os.environ["APPDATA"], "OrmelStudio")


def check(condition, what):
    if not condition:
        raise Exception(what)


def expect_error(call, message):
    try:
        call()
    except olm.Error as error:
        if not str(error).startswith(message):
            raise Exception("expected %r, got %r" % (message, str(error)))
        return
    raise Exception("no olm.Error, expected %r" % message)


# The program and its machine.
check(core.getVersion() == "2020.2.2.18", "version %r" % core.getVersion())
# The console program starts the Core with its edition as the tag.
check(core.getCustomVersionTag() == "Batch", "tag %r" % core.getCustomVersionTag())
temporary = core.getTempDirectory()
check(os.path.isdir(temporary) and temporary.startswith(os.environ["OLM_TMP_DIR"]), "temp %r" % temporary)
check(os.path.isdir(core.getInstallationDirectory()), "install %r" % core.getInstallationDirectory())
website = core.getOrmelWebsiteURL()
check(website.startswith("https://"), "website %r" % website)
check(core.getProductDocumentationURL() == website + "/documentations/OrmelStudio/2020.2",
      "documentation %r" % core.getProductDocumentationURL())
memory = core.availableMemory()
check(list(memory.keys()) == ["availVirt", "totalVirt", "availPhys", "totalPhys"] and
      all(isinstance(value, int) for value in memory.values()), "memory %r" % memory)
check(0 < memory["totalPhys"] and memory["availPhys"] <= memory["totalPhys"] and
      memory["availVirt"] <= memory["totalVirt"], "memory %r" % memory)
expect_error(lambda: core.exportFunctionDialogScreen("algo", "decimate", "dialog.png"),
             "No CoreGUI callback defined")

# Output paths and index colours.
folder = tempfile.mkdtemp()
check(core.getOutputFilePath("model.glb") == "model.glb", "bare name")
inside = os.path.join(folder, "model.glb")
check(core.getOutputFilePath(inside, "data") == inside, "path in an existing folder")
color = core.getColorFromIndex(0)
check(color.r == 0 and color.g == 0 and abs(color.b - 128 / 255.0) < 1e-12, "colour %r" % (color,))
check(core.getColorFromIndex(1) != color, "neighbouring colours")

# A script cannot tell whether other sessions still run: nothing is removed.
ended = os.path.join(os.environ["OLM_TMP_DIR"], "q" * 64)
os.makedirs(ended)
open(os.path.join(ended, "session.lock"), "w").close()
core.clearOtherTemporaryDirectories()
check(os.path.isdir(ended) and os.path.isdir(temporary), "a session folder was removed")

# Update checks: no host asks nobody; a host that answers nonsense fails.
check(core.checkForUpdates() == {"newVersionAvailable": False, "newVersion": "", "newVersionLink": ""},
      "update check without a host")
server_folder = os.path.join(home, "srv")
server = subprocess.Popen(["/usr/bin/python3", os.path.join(os.path.dirname(os.path.abspath(sys.argv[0])),
                                                            "https_server.py"), server_folder],
                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
deadline = time.time() + 60
while not os.path.exists(os.path.join(server_folder, "port")):
    check(time.time() < deadline and server.poll() is None, "the test server did not start")
    time.sleep(0.05)
with open(os.path.join(server_folder, "port")) as stream:
    port = stream.read().strip()
core.setModuleProperty("Core", "SoftwareUpdateHost", "127.0.0.1:" + port)
core.setModuleProperty("Core", "CertificateAuthorityFile", os.path.join(server_folder, "cert.pem"))
expect_error(core.checkForUpdates, "Request for software update fails")
with open(os.path.join(server_folder, "request-1"), "rb") as stream:
    line = stream.read().split(b"\n")[0]
check(line == b"GET /version.php?product=OrmelStudio HTTP/1.1", "update request %r" % line)
expect_error(lambda: core.setModuleProperty("Core", "SoftwareUpdateHost", "127.0.0.1/other"),
             "invalid SoftwareUpdateHost")
server.kill()

# Presets: imported into the user's folder, exported, removed from memory.
preset_file = os.path.join(folder, "mine.preset")
with open(preset_file, "w") as stream:
    stream.write('<Presets><Preset name="mine" module="Core" function="getOutputFilePath">'
                 '<Parameter name="fileName">a.glb</Parameter></Preset></Presets>')
core.importPresets(preset_file)
check(os.path.isfile(os.path.join(user_folder, "presets", "Core_getOutputFilePath.preset")), "preset folder")
exported = os.path.join(folder, "out", "all.preset")
os.makedirs(os.path.dirname(exported))
core.exportPresets(exported)
with open(exported) as stream:
    check('name="mine"' in stream.read(), "exported presets")
core.removeAllPresets()
core.exportPresets(exported)
with open(exported) as stream:
    check('name="mine"' not in stream.read(), "presets left after removeAllPresets")
missing = os.path.join(folder, "missing.preset")
expect_error(lambda: core.importPresets(missing), "XML API Exception parsing file " + missing)
broken = os.path.join(folder, "broken.preset")
with open(broken, "w") as stream:
    stream.write("<Presets><Preset")
expect_error(lambda: core.importPresets(broken), "Error while parsing presets from " + broken)

print("system api ok")
