# Crafted input against the engine, as a hostile user would hand it over: each
# row fails with olm.Error and a message naming the fault, the process goes
# on, nothing outside the target is written, and memory stays bounded (the
# test runs under an RSS cap: see hostile.cmake).
import glob
import os
import stat
import zipfile
import olm

core = olm.core
home = os.path.dirname(os.environ["APPDATA"])
user_folder = os.path.join(os.environ["APPDATA"], "OrmelStudio")
work = os.path.join(home, "hostile")
os.makedirs(work)


def check(condition, what):
    if not condition:
        raise Exception(what)


def error_of(call):
    try:
        result = call()
    except olm.Error as error:
        return str(error)
    raise Exception("no olm.Error; answered %r" % (result,))


def write(name, content):
    path = os.path.join(work, name)
    with open(path, "wb" if isinstance(content, bytes) else "w") as stream:
        stream.write(content)
    return path


def visual(blocks, text_id="begin"):
    parts = ['{"id": "%s", "position": {"x": 0, "y": 0}, "type": 5, '
             '"description": {"module": "Geom", "name": "multiplyMatrices"}}' % text_id] * blocks
    return '{"Variables": [], "Blocks": [' + ", ".join(parts) + '], "Relations": []}'


entities = "<!DOCTYPE Presets [<!ENTITY a 'aaaaaaaa'>]><Presets><Preset name='" + "&a;" * 50000 + \
           "' module='Geom' function='hull'/></Presets>"
fifo = os.path.join(work, "pipe.olm")
os.mkfifo(fifo)
os.makedirs(os.path.join(work, "folder.json"))

rows = [
    # A lone surrogate once ended the process in a text conversion.
    ("vs_run, lone surrogate", lambda: olm.vsrunner.vs_run(write("surrogate.json", visual(1, "\\ud800")), []),
     "is not a JSON object"),
    ("vs_run, low surrogate", lambda: olm.vsrunner.vs_run(write("low.json", visual(1, "\\udfff")), []),
     "is not a JSON object"),
    # A folder once asked for all the memory there is.
    ("vs_run, a folder", lambda: olm.vsrunner.vs_run(os.path.join(work, "folder.json"), []), "not a regular file"),
    ("vs_run, 38 MB", lambda: olm.vsrunner.vs_run(write("huge.json", " " * (38 << 20) + visual(1)), []),
     "larger than 4194304 bytes"),
    ("vs_run, 20001 blocks", lambda: olm.vsrunner.vs_run(write("many.json", visual(20001)), []),
     "has more than 20000 Blocks"),
    # A pipe once blocked the load for ever.
    ("load, a pipe", lambda: core.load(fifo), "unable to read file %s: not a regular file" % fifo),
    ("importPresets, 50,000 entities in an attribute", lambda: core.importPresets(write("e.preset", entities)),
     "entity declarations are not accepted"),
    ("importPresets, invalid UTF-8", lambda: core.importPresets(write("u.preset", b"<Presets\xff/>")),
     "not valid UTF-8"),
    ("importPresets, outside DTD entity",
     lambda: core.importPresets(write("d.preset", "<!DOCTYPE P [<!ENTITY % p SYSTEM '/etc/hostname'> %p;]><P/>")),
     "entity declarations are not accepted"),
    ("ThreadCount 100000", lambda: core.setModuleProperty("Core", "ThreadCount", "100000"),
     "invalid ThreadCount 100000: at most 1024 threads are allowed"),
]

# A zipped plug-in of 1 GiB of zeros in about 1 MB, and plug-ins that would
# not load or would replace another.
bomb = os.path.join(work, "bomb.zip")
with zipfile.ZipFile(bomb, "w", zipfile.ZIP_DEFLATED) as archive:
    archive.writestr("bomb/plugin.xml", "<module name='Bomb'/>")
    with archive.open("bomb/zeros.bin", "w", force_zip64=True) as entry:
        block = bytes(1 << 20)
        for _ in range(1024):
            entry.write(block)
check(os.path.getsize(bomb) < (2 << 20), "bomb size %d" % os.path.getsize(bomb))


def zipped(name, entries):
    path = os.path.join(work, name)
    with zipfile.ZipFile(path, "w") as archive:
        for entry, text in entries:
            archive.writestr(entry, text)
    return path


laughs = "<!DOCTYPE m [<!ENTITY a0 'ha'>" + "".join(
    "<!ENTITY a%d '%s'>" % (level, ("&a%d;" % (level - 1)) * 10) for level in range(1, 10)) + \
    "]><module name='Tools' description='&a9;'/>"
description = "<module name='Tools'><function name='run' scriptFile='run.py' description='x'/></module>"
rows += [
    ("installPlugin, zip bomb", lambda: core.installPlugin(bomb, False, False), "Zip extract error: the archive expands"),
    ("installPlugin, two folders",
     lambda: core.installPlugin(zipped("tools.zip", [("tools/plugin.xml", description), ("other/x", "")]), False, False),
     "Invalid plugin archive"),
    ("installPlugin, stray file",
     lambda: core.installPlugin(zipped("tools.zip", [("tools/plugin.xml", description), ("x.txt", "")]), False, False),
     "Invalid plugin archive"),
    # Once 4 GB and 43 s at every start.
    ("installPlugin, entities in plugin.xml",
     lambda: core.installPlugin(zipped("tools.zip", [("tools/plugin.xml", laughs)]), False, False),
     "entity declarations are not accepted"),
    ("installPlugin, script from outside",
     lambda: core.installPlugin(zipped("tools.zip", [("tools/plugin.xml", description.replace("run.py", "../../x.py"))]),
                                False, False), "Invalid script file name ../../x.py"),
    ("installPlugin, empty package", lambda: core.installPlugin(write("empty.olmext", b""), False, False), "Invalid plugin file"),
    ("installPlugin, package of noise", lambda: core.installPlugin(write("noise.olmext", os.urandom(4096)), False, False),
     "Invalid plugin file"),
]

for what, call, expected in rows:
    message = error_of(call)
    check(expected in message, "%s: %r" % (what, message))
    print("refused %s: %s" % (what, message))

plugins = os.path.join(user_folder, "plugins")
left = [name for name in os.listdir(plugins) if name != "__modules__"] if os.path.isdir(plugins) else []
check(left == [], "installed %r" % left)
check(not glob.glob(os.path.join(plugins, "__modules__", "*")), "staging left")

# A save next to a planted link writes neither through it nor through the link
# at the target; a private project stays private.
victim = write("victim.txt", "precious")
project = os.path.join(work, "project.olm")
os.symlink(victim, project + ".%d.saving" % os.getpid())
core.save(project)
os.remove(project)
os.symlink(victim, project)
core.save(project)
check(open(victim).read() == "precious", "the victim was written")
check(not os.path.islink(project), "the project is still a link")
os.chmod(project, 0o600)
core.save(project)
check(stat.S_IMODE(os.stat(project).st_mode) == 0o600, "mode %o" % os.stat(project).st_mode)

# Every argument reached the session log, cut to its start.
error_of(lambda: core.addCustomProperty(0, "name", "x" * (4 << 20)))
logs = glob.glob(os.path.join(user_folder, "*lastSession.log"))
check(logs and all(os.path.getsize(log) < (1 << 20) for log in logs), "session log %r" % logs)

print("hostile inputs ok")
