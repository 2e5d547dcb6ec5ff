# A first look at the engine from a script: the scripting modules, the Core
# settings, geometry values and functions, and the call journal.
#
#   OrmelBatch examples/demo.py
import olm

helpers = ("Error", "grabber", "stringimporter", "vsrunner")
print("Scripting modules: " + ", ".join(sorted(
    name for name in dir(olm) if not name.startswith("_") and name not in helpers)))

# Every call is journalled: its parameters and execution time appear in the log.
threads = olm.core.getModuleProperty("Core", "ThreadCount")
print("Worker threads: %s" % threads)

for name in olm.core.listModuleProperties("Core"):
    print("Core.%s = %s" % (name, olm.core.getModuleProperty("Core", name)))

origin = olm.geom.Point3(1, 2, 3)
print("A point: %r" % (origin,))

# Geometry functions: a translation and its inverse.
translation = [[1, 0, 0, 1], [0, 1, 0, 2], [0, 0, 1, 3], [0, 0, 0, 1]]
moved = olm.geom.multiplyMatrixPoint(translation, origin)
back = olm.geom.multiplyMatrixPoint(olm.geom.invertMatrix(translation), moved)
print("Moved to %r and back to %r" % (moved, back))

# Errors reach the script as olm.Error with the engine's message.
try:
    olm.core.getModuleProperty("NoSuchModule", "ThreadCount")
except olm.Error as error:
    print("Expected error: %s" % error)

print("Ormel demo done")
