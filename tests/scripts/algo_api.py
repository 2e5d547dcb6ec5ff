# olm.algo: every function's parameters as the binding tables give them, the
# five auto-value functions, stored defaults reaching the journal, and the
# enumeration check of the entries with recording on and off.
import olm
from olm import algo, core

tables = {}
exec(open("algo_parameters.py").read(), tables)
ALGO_PARAMETERS = tables["ALGO_PARAMETERS"]

problems = []

def same_default(type_name, expected, actual):
    actual = actual.strip('"')
    # Enumeration defaults are written by value name.
    for module in (algo, olm.scene):
        enumeration = getattr(module, type_name, None)
        if enumeration is not None and hasattr(enumeration, actual):
            return getattr(enumeration, actual) == int(expected)
    if expected.lower() in ("true", "false"):
        return actual.lower() == expected.lower()
    try:
        return float(expected) == float(actual)
    except ValueError:
        return expected == actual

# Names, order, required or optional, stored defaults.
for name, expected in ALGO_PARAMETERS.items():
    function = core.getFunction("Algo", name)
    got = [(p.name, p.optional, p.defaultValue) for p in function.parameters]
    if [g[0] for g in got] != [e[0] for e in expected]:
        problems.append("%s names %s" % (name, [g[0] for g in got]))
        continue
    for (pname, type_name, optional, default), (_, got_optional, got_default) in zip(expected, got):
        if optional != got_optional:
            problems.append("%s.%s optional %s" % (name, pname, got_optional))
        elif optional and not same_default(type_name, default, got_default):
            problems.append("%s.%s default %r" % (name, pname, got_default))

auto_values = ["getAutoValuesFormapUvOnBoxUsingfit", "getAutoValuesFormapUvOnCylinderUsingfit",
               "getAutoValuesFormapUvOnPlaneUsingfit", "getAutoValuesFormapUvOnSphereUsingfit",
               "getAutoValuesForretessellateUsingretrieve"]
functions = sorted(n for n in dir(algo) if not n.startswith("_") and callable(getattr(algo, n))
                   and n[0].islower())
if sorted(list(ALGO_PARAMETERS) + auto_values) != functions:
    problems.append("olm.algo functions differ: %s" % sorted(set(functions) ^ set(list(ALGO_PARAMETERS) + auto_values)))
if len(ALGO_PARAMETERS) != 143:
    problems.append("%d functions in the table" % len(ALGO_PARAMETERS))

# A parameter with only a description default is still required.
for call in (lambda: algo.explodeVertexCount([]), lambda: algo.tessellate([]), lambda: algo.orientFromFace(1),
             lambda: algo.decimate([]), lambda: algo.sweep([], 1, 10, True, False)):
    try:
        call()
        problems.append("a call without its required arguments ran")
    except TypeError:
        pass

def failure(call):
    try:
        call()
    except olm.Error as error:
        return str(error)
    return None

# The entry refuses an enumeration value outside its type while recording,
# before the call starts, and the implementation refuses it when nothing is
# recorded.
core.addConsoleVerbose(5)
core.configureInterfaceLogger(True, True, False)
algo.decimate([], 2.0)
algo.tessellate([], 0.2, -1, -1)
message = failure(lambda: algo.tessellate([], 0.3, -1, -1, uvMode=9))
if message != "invalid value 9 for enum type Algo.UVGenerationMode":
    problems.append("recorded uvMode 9: %r" % message)
core.configureInterfaceLogger(False, False, False)
core.setModuleProperty("Core", "EnableAnalytics", "False")
message = failure(lambda: algo.retessellate([], 0.2, -1, -1, uvMode=-1))
if message != "invalid value -1 for enum type Algo.UVGenerationMode":
    problems.append("unrecorded uvMode -1: %r" % message)
core.setModuleProperty("Core", "EnableAnalytics", "True")
# Sizes from scripts are checked before anything runs.
message = failure(lambda: algo.decimateTargetLODChain([], [1000, -1]))
if message != "targetTriangleCounts must not hold a negative count (-1)":
    problems.append("negative target count: %r" % message)
if failure(lambda: algo.sawWithPlane([], [0, 0, 0], [0, 0, 1], 0)) != "Not yet implemented":
    problems.append("sawWithPlane is built")

# The module's one setting.
if core.listModuleProperties("Algo") != ["DisableGPUAlgorithms"]:
    problems.append("Algo settings %r" % core.listModuleProperties("Algo"))
if core.getModuleProperty("Algo", "DisableGPUAlgorithms") != "False":
    problems.append("DisableGPUAlgorithms starts %r" % core.getModuleProperty("Algo", "DisableGPUAlgorithms"))
core.setModuleProperty("Algo", "DisableGPUAlgorithms", "True")
core.setModuleProperty("Algo", "DisableGPUAlgorithms", "True")
if core.getModuleProperty("Algo", "DisableGPUAlgorithms") != "True":
    problems.append("DisableGPUAlgorithms not set")
core.setModuleProperty("Algo", "DisableGPUAlgorithms", "False")

if problems:
    print("\n".join(problems))
else:
    print("algo api ok")
