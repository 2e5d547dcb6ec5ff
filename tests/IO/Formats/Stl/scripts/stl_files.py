# STL files through olm.io as a script sees them. One case per run, named by
# the first argument:
#   roundtrip binary|ascii|solid-binary  import "part.stl", export "out.stl",
#                                         import that again: same triangles
#   refused                               the bad files, each refused with its
#                                         message, the scene unchanged
#   export                                a part's own translation is exported;
#                                         failed exports leave nothing behind
import os
import shutil
import struct
import sys
import tempfile
import olm

core = olm.core
io = olm.io

CUBE = [
    (0, 0, 0, 0, 1, 0, 1, 1, 0), (0, 0, 0, 1, 1, 0, 1, 0, 0),
    (0, 0, 1, 1, 0, 1, 1, 1, 1), (0, 0, 1, 1, 1, 1, 0, 1, 1),
    (0, 0, 0, 1, 0, 0, 1, 0, 1), (0, 0, 0, 1, 0, 1, 0, 0, 1),
    (0, 1, 0, 0, 1, 1, 1, 1, 1), (0, 1, 0, 1, 1, 1, 1, 1, 0),
    (0, 0, 0, 0, 0, 1, 0, 1, 1), (0, 0, 0, 0, 1, 1, 0, 1, 0),
    (1, 0, 0, 1, 1, 0, 1, 1, 1), (1, 0, 0, 1, 1, 1, 1, 0, 1),
]
# Corners that float32 cannot hold exactly, to show nothing is rounded twice.
ODD = [(0.1, 1 / 3.0, -2.5e-7, 1e5 / 7, 2.2, 0.3, -1.7, 4e-3, 9.9)]


def binary_stl(triangles, header=b"binary", count=None):
    data = header.ljust(80, b"\0") + struct.pack("<I", len(triangles) if count is None else count)
    for t in triangles:
        data += struct.pack("<3f", 7, 7, 7) + struct.pack("<9f", *t) + b"\x12\x34"
    return data


def ascii_stl(triangles, first_line="solid"):
    lines = [first_line]
    for t in triangles:
        lines += ["facet normal 9 9 9", "outer loop"]
        lines += ["vertex %r %r %r" % t[3 * k:3 * k + 3] for k in range(3)]
        lines += ["endloop", "endfacet"]
    return ("\n".join(lines) + "\nendsolid\n").encode()


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


def read(name):
    with open(name, "rb") as f:
        return f.read()


def as_float32(triangles):
    return [struct.unpack("<9f", struct.pack("<9f", *t)) for t in triangles]


def triangles_of(name):
    data = read(name)
    count = struct.unpack_from("<I", data, 80)[0]
    if len(data) != 84 + 50 * count:
        raise Exception("%s: %d bytes for %d facets" % (name, len(data), count))
    return [struct.unpack_from("<9f", data, 84 + 50 * i + 12) for i in range(count)]


def canonical(triangles):
    # The same triangle whichever corner comes first; the list in any order.
    result = []
    for t in triangles:
        corners = [tuple(t[3 * k:3 * k + 3]) for k in range(3)]
        turns = [corners[k:] + corners[:k] for k in range(3)]
        result.append(min(turns))
    return sorted(result)


def expect_same(found, expected, what):
    if canonical(found) != canonical(expected):
        raise Exception("%s: triangles differ\n%r\n%r" % (what, found, expected))


def expect_error(call, message):
    try:
        call()
    except olm.Error as error:
        if str(error) != message:
            raise Exception("expected %r, got %r" % (message, str(error)))
        return
    raise Exception("no olm.Error, expected %r" % message)


def stats():
    return dict((code, count) for code, count in core.getTypeStats())


def entities_of(type_name):
    return [e for e in core.getAllEntities() if core.getEntityTypeString(e) == type_name]


def roundtrip(kind):
    triangles = CUBE + ODD
    if kind == "binary":
        write("part.stl", binary_stl(triangles))
    elif kind == "solid-binary":
        write("part.stl", binary_stl(triangles, b"solid part"))
    else:
        write("part.stl", ascii_stl(triangles))
    before = stats()
    root = io.importScene("part.stl")
    if core.getProperty(root, "Name") != "part.stl":
        raise Exception("named %r" % core.getProperty(root, "Name"))
    after = stats()
    for code in (4040, 12002, 12005):  # StaticMesh, Part, TessellatedShape
        if after.get(code, 0) != before.get(code, 0) + 1:
            raise Exception("type %d: %r before, %r after" % (code, before, after))
    if after.get(12000) != before.get(12000) + 1:  # one new occurrence
        raise Exception("occurrences: %r before, %r after" % (before, after))

    # Exported from the scene root: the new occurrence hangs below it.
    io.exportScene("out.stl")
    expect_same(triangles_of("out.stl"), as_float32(triangles), "export")
    again = io.importScene("out.stl")
    io.exportScene("again.stl", again)
    expect_same(triangles_of("again.stl"), as_float32(triangles), "re-import")
    print("stl roundtrip %s ok" % kind)


def refused():
    valid = binary_stl(CUBE)
    claims_5gb = binary_stl([], count=100000000).ljust(1024, b"\0")
    nan = float("nan")
    cases = [
        (b"b" * 83, "Binary STL file too short: 83 bytes, its header and count take 84"),
        (valid[:-1], "Binary STL file truncated: 12 triangles need 684 bytes, the file has 683"),
        (binary_stl([], count=0x55555556), "Binary STL file claims 1431655766 triangles: more than a mesh can index"),
        (claims_5gb, "Binary STL file truncated: 100000000 triangles need 5000000084 bytes, the file has 1024"),
        (binary_stl([CUBE[0], (0, 0, 0, 1, nan, 0, 0, 1, 0)]),
         "Binary STL file: triangle 2 has a coordinate that is not a finite number"),
        (b"solid x\nvertex 0 0 0\nvertex 1 nan 2\nvertex 0 1 0\n",
         "STL file line 3: coordinate 'nan' is not a finite number"),
    ]
    before = stats()
    for data, message in cases:
        write("bad.stl", data)
        expect_error(lambda: io.importScene("bad.stl"), message)
    if stats() != before:
        raise Exception("scene changed: %r before, %r after" % (before, stats()))
    print("stl refused ok")


def export():
    write("part.stl", binary_stl([CUBE[0]]))
    io.importScene("part.stl")
    part = entities_of("Part")[0]
    core.setProperty(part, "Transform", "[[1,0,0,0],[0,1,0,20],[0,0,1,0],[0,0,0,1]]")
    io.exportScene("shown.stl")
    expect_same(triangles_of("shown.stl"), [(0, 20, 0, 0, 21, 0, 1, 21, 0)], "part transform")

    # Too far for float32: refused while writing, the older file kept.
    write("out.stl", b"older content")
    core.setProperty(part, "Transform", "[[1,0,0,1e39],[0,1,0,0],[0,0,1,0],[0,0,0,1]]")
    expect_error(lambda: io.exportScene("out.stl"), "Coordinate 1e+39 does not fit an STL file")
    if read("out.stl") != b"older content":
        raise Exception("older out.stl changed")

    # A folder in the way that is a plain file.
    write("plain", b"a file")
    try:
        io.exportScene(os.path.join("plain", "out.stl"))
    except olm.Error:
        pass
    else:
        raise Exception("export below a plain file succeeded")
    left = sorted(os.listdir("."))
    if left != ["out.stl", "part.stl", "plain", "shown.stl"]:
        raise Exception("files left: %r" % left)
    print("stl export ok")


folder = tempfile.mkdtemp()
os.chdir(folder)
try:
    case = sys.argv[1]
    if case == "roundtrip":
        roundtrip(sys.argv[2])
    elif case == "refused":
        refused()
    else:
        export()
finally:
    os.chdir("/")
    shutil.rmtree(folder)
