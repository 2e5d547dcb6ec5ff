# A first look at the engine from a script: the scripting modules, the Core
# settings, a geometry value and the call journal.
#
#   OrmelBatch examples/demo.py
import olm

print("Scripting modules: " + ", ".join(sorted(
    name for name in dir(olm) if not name.startswith("_") and name not in ("Error", "grabber", "stringimporter"))))

# Every call is journalled: its parameters and execution time appear in the log.
threads = olm.core.getModuleProperty("Core", "ThreadCount")
print("Worker threads: %s" % threads)

for name in olm.core.listModuleProperties("Core"):
    print("Core.%s = %s" % (name, olm.core.getModuleProperty("Core", name)))

origin = olm.geom.Point3(1, 2, 3)
print("A point: %r" % (origin,))

# Errors reach the script as olm.Error with the engine's message.
try:
    olm.core.getModuleProperty("NoSuchModule", "ThreadCount")
except olm.Error as error:
    print("Expected error: %s" % error)

print("Ormel demo done")
