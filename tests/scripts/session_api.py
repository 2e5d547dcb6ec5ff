# The session functions from a script: a project saved, the session reset
# and the project loaded back; bad files and bad arguments raise olm.Error;
# undo is refused in a script run.
import os
import shutil
import struct
import tempfile
import olm


def expect_error(call, message):
    try:
        call()
    except olm.Error as error:
        if message is not None and str(error) != message:
            raise Exception("expected %r, got %r" % (message, str(error)))
        return
    raise Exception("no olm.Error, expected %r" % message)


folder = tempfile.mkdtemp()
try:
    # No extension, missing folder: both are made.
    given = os.path.join(folder, "sub", "project")
    if olm.core.save(given) is not None:
        raise Exception("save returned a value")
    project = given + ".olm"
    if not os.path.isfile(project) or os.path.exists(given):
        raise Exception("save did not write %s" % project)
    with open(project, "rb") as stream:
        data = stream.read()
    (header_size,) = struct.unpack_from("<I", data, 0)
    (version,) = struct.unpack_from("<i", data, header_size)
    if version != 20020037:
        raise Exception("format version %d" % version)
    if olm.core.unsavedUserChanges() is not False:
        raise Exception("unsaved changes right after the save")

    olm.core.resetSession()
    # Only the scene's root is left.
    if [olm.core.getEntityTypeString(e) for e in olm.core.getAllEntities()] != ["Occurrence"] or olm.core.unsavedUserChanges() is not False:
        raise Exception("reset left something")
    olm.core.load(project)
    if [olm.core.getEntityTypeString(e) for e in olm.core.getAllEntities()] != ["Occurrence"] or olm.core.unsavedUserChanges() is not False:
        raise Exception("load of an empty session brought something")

    # Bad files: a newer format, a missing file; a save still works after.
    newer = bytearray(data)
    struct.pack_into("<i", newer, header_size, 20020038)
    bad = os.path.join(folder, "newer.olm")
    with open(bad, "wb") as stream:
        stream.write(newer)
    expect_error(lambda: olm.core.load(bad), "Incompatible Ormel file version")
    missing = os.path.join(folder, "missing.olm")
    expect_error(lambda: olm.core.load(missing), "Invalid file path '%s'" % missing)
    # load adds no extension.
    expect_error(lambda: olm.core.load(given), None)
    olm.core.save(os.path.join(folder, "after"))
    if not os.path.isfile(os.path.join(folder, "after.olm")):
        raise Exception("save after a failed load")

    # Undo in a script run.
    expect_error(lambda: olm.core.undo(), "It is not possible to undo actions in non interactive mode")
    expect_error(lambda: olm.core.redo(2), "It is not possible to redo actions in non interactive mode")
    setting = olm.core.getModuleProperty("Core", "EnableUndoRedo")
    olm.core.toggleUndoRedo()
    if olm.core.getModuleProperty("Core", "EnableUndoRedo") == setting:
        raise Exception("toggleUndoRedo changed nothing")
    expect_error(lambda: olm.core.undo(count=1), "It is not possible to undo actions in non interactive mode")
    olm.core.toggleUndoRedo()
    if olm.core.getModuleProperty("Core", "EnableUndoRedo") != setting:
        raise Exception("toggleUndoRedo twice changed the setting")
    if olm.core.clearUndoRedo() is not None:
        raise Exception("clearUndoRedo returned a value")

    # Arguments of the wrong type.
    expect_error(lambda: olm.core.save(42), "Invalid string")
    expect_error(lambda: olm.core.undo("1"), "Invalid long")
finally:
    shutil.rmtree(folder)

print("session api ok")
