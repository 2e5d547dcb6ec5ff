# The olm sub-modules built from the catalogue: one per engine module, their
# structure classes, docstrings, and calls into the Core.
import olm

expected = ["ai", "algo", "cad", "cloud", "core", "geom", "io", "material", "polygonal",
            "qualif", "raytrace", "reverse", "scenario", "scene", "view"]
missing = [name for name in expected if not hasattr(olm, name)]
if missing:
    raise Exception("missing olm sub-modules: %r" % missing)

point = olm.geom.Point3()
text = repr(point)
if not text.startswith("olm.geom.Point3("):
    raise Exception("Point3 repr is %r" % text)
if eval(text) != point:
    raise Exception("Point3 repr does not round-trip: %r" % text)
if point == 3 or not (point != 3):
    raise Exception("a Point3 equals a number")

doc = olm.core.getModuleProperty.__doc__
if "Parameters\n----------\n" not in doc:
    raise Exception("getModuleProperty docstring: %r" % doc)

count = olm.core.getModuleProperty("Core", "ThreadCount")
if int(count) < 1:
    raise Exception("ThreadCount is %r" % count)

try:
    olm.core.getModuleProperty("core", "ThreadCount")
    raise Exception("a bad module name was accepted")
except olm.Error as error:
    if str(error) != "invalid module name 'core'":
        raise Exception("bad module name raised %r" % str(error))

try:
    olm.core.getModuleProperty("Core\0x", "ThreadCount")
    raise Exception("a text with a NUL was accepted")
except olm.Error as error:
    if "Invalid string" not in str(error):
        raise Exception("NUL text raised %r" % str(error))

try:
    olm.scene.createCube(1, 2, 3)
except olm.Error as error:
    if "Not yet implemented" not in str(error):
        raise Exception("a pending function raised %r" % str(error))
else:
    raise Exception("a pending function returned")

print("catalogue ok")
