# The built-in module olm, its error type and its helper modules.
import sys
import olm
import olm as again

if again is not olm or sys.modules["olm"] is not olm:
    raise Exception("olm imported twice is not one module")
if not issubclass(olm.Error, Exception) or olm.Error.__module__ != "olm" or olm.Error.__name__ != "Error":
    raise Exception("olm.Error is %r" % olm.Error)
try:
    raise olm.Error("bad value")
except olm.Error as error:
    if str(error) != "bad value":
        raise Exception("olm.Error text is %r" % str(error))

for name in ("grabber", "stringimporter"):
    if not hasattr(olm, name):
        raise Exception("olm.%s is missing" % name)
if type(sys.stdout).__name__ != "olmgrabclasslog" or type(sys.stderr).__name__ != "olmgrabclasserr":
    raise Exception("output is not grabbed: %r %r" % (sys.stdout, sys.stderr))

# No plug-in is installed: nothing is found, and asking for code is an error.
if olm.stringimporter.contains("SomePlugin", "tools") is not False:
    raise Exception("contains found a module of a missing plug-in")
try:
    olm.stringimporter.code("SomePlugin", "tools")
    raise Exception("code of a missing module did not raise")
except olm.Error as error:
    if str(error) != "StringModuleImporter : module code not found":
        raise Exception("code raised %r" % str(error))
try:
    olm.grabber.grab_log(42)
    raise Exception("grab_log took a number")
except TypeError as error:
    if "grab" not in str(error):
        raise Exception("grab_log raised %r" % str(error))

print("olm ok")
