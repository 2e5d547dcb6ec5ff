# The Polygonal module's angle settings: their defaults in degrees, a new
# value read back, a refused text, and the module's listing.
import olm

core = olm.core


def expect(actual, expected):
    if actual != expected:
        raise Exception("expected %r, got %r" % (expected, actual))


expect(core.getModuleProperty("Polygonal", "SharpAngle"), "45.000000")
expect(core.getModuleProperty("Polygonal", "FlatAngle"), "140.000000")

core.setModuleProperty("Polygonal", "SharpAngle", "30")
expect(core.getModuleProperty("Polygonal", "SharpAngle"), "30.000000")
expect(core.getModuleProperty("Polygonal", "FlatAngle"), "140.000000")

try:
    core.setModuleProperty("Polygonal", "FlatAngle", "flat")
    raise Exception("a text that is no angle was accepted")
except olm.Error:
    pass
expect(core.getModuleProperty("Polygonal", "FlatAngle"), "140.000000")

names = [str(p) for p in core.listModuleProperties("Polygonal")]
print(names)
if not any("SharpAngle" in n for n in names) or not any("FlatAngle" in n for n in names):
    raise Exception("settings not listed: %r" % names)
print("polygonal settings ok")
