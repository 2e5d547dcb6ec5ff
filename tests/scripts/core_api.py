# The core module's entries reached from Python through their rows: a few
# calls per group, their records, results and refusals.
import olm

core = olm.core


def expect_error(call, text):
    try:
        call()
    except olm.Error as error:
        if text not in str(error):
            raise Exception("expected %r, got %r" % (text, str(error)))
    else:
        raise Exception("expected an error %r" % text)


# Catalogue queries: records with their nested lists and selects.
names = core.getModulesName()
if "Core" not in names or names != sorted(names):
    raise Exception("module names %r" % names)
modules = core.getModules()
if [m.name for m in modules] != names:
    raise Exception("getModules and getModulesName disagree")
module = [m for m in modules if m.name == "Core"][0]
if "Desc" not in [g.name for g in module.groups]:
    raise Exception("Core groups %r" % [g.name for g in module.groups])
function = core.getFunction("Core", "getProperty")
if function.name != "getProperty" or function.module != "Core":
    raise Exception("getFunction gave %r" % function)
if [p.name for p in function.parameters] != ["entity", "propertyName"]:
    raise Exception("getProperty parameters %r" % [p.name for p in function.parameters])
if [p.name for p in function.returns] != ["value"]:
    raise Exception("getProperty returns %r" % [p.name for p in function.returns])
kind, detail = function.parameters[1].type
if not kind.endswith("Type") or detail.name != "String":
    raise Exception("propertyName type %r" % function.parameters[1].type)
if function.parameters[0].optional:
    raise Exception("entity reads as optional")
group = core.getGroup("Core", "Desc")
if "getModules" not in [f.name for f in group.functions]:
    raise Exception("Desc functions %r" % [f.name for f in group.functions])
if [f.name for f in core.getFunctions("Core", "progress")] != ["popProgression", "pushProgression",
                                                               "stepProgression"]:
    raise Exception("progress functions %r" % [f.name for f in core.getFunctions("Core", "progress")])
if [g.name for g in core.getGroups("Core")] != sorted(g.name for g in module.groups):
    raise Exception("getGroups order")
event = core.getEvent("Core", "ProgressStepStart")
if event.module != "Core" or [p.name for p in event.parameters] != ["stepName"]:
    raise Exception("event %r" % event)
expect_error(lambda: core.getFunction("Core", "noSuchFunction"), "Unknown function Core.noSuchFunction")

# Logging: a level outside Verbose is refused, the journal switches read back.
expect_error(lambda: core.addConsoleVerbose(3), "invalid value 3 for enum type Core.Verbose")
core.addConsoleVerbose(2)
core.configureInterfaceLogger(False, False, False)
configuration = core.getInterfaceLoggerConfiguration()
if configuration != {"functionEnabled": False, "parametersEnabled": False, "executionTimeEnabled": False}:
    raise Exception("journal configuration %r" % configuration)
core.configureInterfaceLogger(True, False, True)
if core.getInterfaceLoggerConfiguration()["parametersEnabled"] or \
        not core.getInterfaceLoggerConfiguration()["executionTimeEnabled"]:
    raise Exception("journal switches are not kept apart")
core.configureInterfaceLogger(False, False, False)

# Properties.
if "ThreadCount" not in core.listModuleProperties("Core"):
    raise Exception("Core settings %r" % core.listModuleProperties("Core"))
if int(core.getModuleProperty("Core", "ThreadCount")) < 1:
    raise Exception("ThreadCount")
if core.getProperties([4000000000, 12345], "Name", "none") != ["none", "none"]:
    raise Exception("getProperties of absent entities")
expect_error(lambda: core.getProperty(12345, "Name"), "invalid entity identifier")

# Entities.
if not isinstance(core.getAllEntities(), list) or not isinstance(core.getTypeStats(), list):
    raise Exception("entity table queries")
core.deleteEntities([12345])
expect_error(lambda: core.cloneEntity(12345), "Invalid entity")
expect_error(lambda: core.getEntityTypeString(12345), "Invalid entity")

# Interaction outside interactive mode takes the default answers.
if core.isInteractiveMode():
    raise Exception("batch run is interactive")
if core.askYesNo("go on?", True) is not True or core.choose("pick", ["a", "b"], 1) != 1 or \
        core.askString("name?", "given") != "given":
    raise Exception("default answers")
if core.interruptionRequested():
    raise Exception("interruption requested")

# Progress levels.
core.pushProgression(2, "work")
core.stepProgression()
core.popProgression()
expect_error(core.popProgression, "Progress stack is empty")

print("core api ok")
