# The CAD module's four settings through the core functions: listed in order
# with their default texts, and a precision that is not a positive length
# refused with its message while the value stays.
import olm

core = olm.core


def check(condition, what):
    if not condition:
        raise Exception(what)


names = list(core.listModuleProperties("CAD"))
check(names[-4:] == ["UnitLength", "TangencyAngle", "CurvatureThreshold", "CurvatureRatio"], "order %r" % names)
check(core.getModuleProperty("CAD", "TangencyAngle") == "10.000000", "tangency angle")
defaults = [core.getModuleProperty("CAD", name) for name in names[-4:]]
check(defaults == ["0.020000", "10.000000", "0.020000", "0.500000"], "defaults %r" % defaults)

for text, shown in [("0", "0.000000"), ("-1", "-1.000000"), ("nan", "nan"), ("inf", "inf")]:
    try:
        core.setModuleProperty("CAD", "UnitLength", text)
    except olm.Error as error:
        expected = "invalid UnitLength %s: the CAD precision must be a positive length" % shown
        check(expected in str(error), "message for %s: %r" % (text, str(error)))
    else:
        raise Exception("UnitLength %s accepted" % text)
    check(core.getModuleProperty("CAD", "UnitLength") == "0.020000", "value kept after %s" % text)

core.setModuleProperty("CAD", "UnitLength", "0.1")
check(core.getModuleProperty("CAD", "UnitLength") == "0.100000", "precision set")
print("cad settings ok")
