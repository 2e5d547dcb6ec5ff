# The io functions from a script: the settings of module "IO", the format
# lists, refused roots and files that leave the scene as it was, parallel
# imports that answer in path order, a picture import, exports that refuse
# before writing anything, and the masked journal of debug.
import os
import shutil
import struct
import tempfile
import zlib

import olm

io = olm.io
core = olm.core


def expect_error(call, message):
    try:
        call()
    except olm.Error as error:
        if str(error) != message:
            raise Exception("expected %r, got %r" % (message, str(error)))
        return
    raise Exception("no olm.Error, expected %r" % message)


def check(condition, what):
    if not condition:
        raise Exception(what)


def occurrence_count():
    # Occurrences have the type code 12000.
    for code, count in core.getTypeStats():
        if code == 12000:
            return count
    return 0


def write_png(path, width, height):
    raw = b"".join(b"\x00" + b"\x10\x20\x30" * width for _ in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


folder = tempfile.mkdtemp(prefix="ormel-io-script-")
try:
    # Settings.
    names = core.listModuleProperties("IO")
    check(len(names) == 34 and names[0] == "LoadHidden" and names[-1] == "PointCloudImportMode", names)
    check(core.getModuleProperty("IO", "FbxVersion") == "2020", "FbxVersion")
    check(core.getModuleProperty("IO", "AliasImportMode") == "Import by layer (one part by layer)", "alias mode")
    check(core.getModuleProperty("IO", "AliasApiDllPath") == "", "alias path")

    # Format lists.
    imports = io.getImportFormats()
    exports = io.getExportFormats()
    check(len(imports) == 39 and len(exports) == 13, (len(imports), len(exports)))
    check(isinstance(imports[0], io.Format) and imports[0].name == "Ormel" and imports[0].extensions == ["*.olm"],
          repr(imports[0]))
    check(exports[8].name == "GLTF Binary" and exports[8].extensions == ["*.glb"], repr(exports[8]))

    # A root that is no occurrence is refused before the file is looked at.
    material = olm.material.createMaterial("steel", "color")
    expect_error(lambda: io.importScene(os.path.join(folder, "missing.stl"), material),
                 "invalid root identifier (should be an assembly or a scene node)")

    # Failing imports leave the scene as it was.
    before = occurrence_count()
    missing = os.path.join(folder, "missing.unknown")
    expect_error(lambda: io.importScene(missing), 'Invalid file path "%s"\n' % missing)
    odd = os.path.join(folder, "notes.txt")
    open(odd, "w").write("text")
    expect_error(lambda: io.importScene(odd), "File extension not recognized : txt\n")
    check(occurrence_count() == before, "failed imports added occurrences")

    # Several files: one id per path, 0 for the one that failed.
    picture = os.path.join(folder, "wide.png")
    write_png(picture, 200, 100)
    ids = io.importFiles([odd, missing, odd])
    check(ids == [0, 0, 0], ids)
    # With STL files around a bad one: the good ones in path order, 0 between.
    triangle = struct.pack("<3f", 0, 0, 1) + struct.pack("<9f", 0, 0, 0, 1, 0, 0, 0, 1, 0) + b"\0\0"
    good = []
    for name in ("first.stl", "second.stl"):
        good.append(os.path.join(folder, name))
        with open(good[-1], "wb") as out:
            out.write(b"tri".ljust(80, b"\0") + struct.pack("<I", 1) + triangle)
    short = os.path.join(folder, "short.stl")
    with open(short, "wb") as out:
        out.write(b"cut".ljust(80, b"\0") + struct.pack("<I", 2) + triangle)
    before = occurrence_count()
    ids = io.importFiles([good[0], short, good[1]])
    check(len(ids) == 3 and ids[1] == 0 and ids[0] != 0 and ids[2] != 0, ids)
    check(core.getProperty(ids[0], "Name").strip('"') == "first.stl", core.getProperty(ids[0], "Name"))
    check(core.getProperty(ids[2], "Name").strip('"') == "second.stl", core.getProperty(ids[2], "Name"))
    check(occurrence_count() == before + 2, "only the good files added occurrences")
    before = occurrence_count()
    check(io.importFiles([]) == [], "empty list")
    expect_error(lambda: io.importFiles((odd,)), "Invalid list")

    # A picture: its occurrence, named after the image, under the scene root.
    pictureId = io.importPicture(picture)
    check(core.getProperty(pictureId, "Name") == "\"wide\"" or core.getProperty(pictureId, "Name") == "wide",
          core.getProperty(pictureId, "Name"))
    check(occurrence_count() == before + 1, "one occurrence for the picture")

    # Exports refused before writing leave no folder behind.
    target = os.path.join(folder, "never", "out.igs")
    expect_error(lambda: io.exportScene(target), "File format not available in this build: igs")
    expect_error(lambda: io.exportScene(os.path.join(folder, "never", "out.3ds")), "Not yet implemented")
    check(not os.path.exists(os.path.join(folder, "never")), "a refused export made a folder")
    expect_error(lambda: io.exportSceneToMirrex(), "Not yet implemented")
    expect_error(lambda: io.exportSelection(target, 1), "Invalid boolean")

    # debug journals its argument with password and token masked.
    io.debug(["dropBox", ["box/path", "token-not-for-logs"]])
    io.debug(["ownCloud", ["p", "https://cloud", "me", "password-not-for-logs"]])
    io.debug(["webDAV", ["p", "host", 8080, 2, "me", "webdav-not-for-logs", "url"]])
    io.debug(["nowhere", None])
    expect_error(lambda: io.debug(["webDAV", ["p", "host", 1, 3, "me", "pw-not-for-logs", "url"]]),
                 "invalid value 3 for enum type IO.Protocol")
    expect_error(lambda: io.debug(["local"]), "Invalid select, must be a list with 2 elements")
finally:
    shutil.rmtree(folder)

print("io api ok")
