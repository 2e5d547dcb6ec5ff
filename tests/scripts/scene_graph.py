# The scene as scripts reach it through the core functions: the root
# occurrence among the entities, its properties read and written, a project
# saved, the session reset and the project loaded back.
import os
import shutil
import tempfile
import olm

core = olm.core


def expect_error(call, message):
    try:
        call()
    except olm.Error as error:
        if str(error) != message:
            raise Exception("expected %r, got %r" % (message, str(error)))
        return
    raise Exception("no olm.Error, expected %r" % message)


def the_root():
    found = [e for e in core.getAllEntities() if core.getEntityTypeString(e) == "Occurrence"]
    if len(found) != 1:
        raise Exception("occurrences %r" % found)
    return found[0]


def expect_property(entity, name, value):
    read = core.getProperty(entity, name)
    if read != value:
        raise Exception("%s is %r, expected %r" % (name, read, value))


folder = tempfile.mkdtemp()
try:
    root = the_root()
    expect_property(root, "Name", "Root")
    expect_property(root, "Visible", "Inherited")
    core.setProperty(root, "Visible", "False")
    core.setProperty(root, "Transform", "[[1, 0, 0, 5], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]")
    transform = core.getProperty(root, "Transform")
    if not transform.startswith("[[1.000000, 0.000000, 0.000000, 5.000000]"):
        raise Exception("transform %r" % transform)
    expect_error(lambda: core.setProperty(root, "Prototype", "0"), "the property 'Prototype' is not editable")

    project = os.path.join(folder, "scene.olm")
    core.save(project)
    core.resetSession()
    fresh = the_root()
    expect_property(fresh, "Name", "Root")
    expect_property(fresh, "Visible", "Inherited")

    core.load(project)
    loaded = the_root()
    if loaded != root:
        raise Exception("the root came back as %r, saved as %r" % (loaded, root))
    expect_property(loaded, "Name", "Root")
    expect_property(loaded, "Visible", "False")
    expect_property(loaded, "Transform", transform)
    print("scene graph ok")
finally:
    shutil.rmtree(folder)
