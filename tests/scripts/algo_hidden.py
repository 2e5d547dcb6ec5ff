# olm.algo hidden-part removal end to end: a small box enclosed by a larger
# closed box. With DisableGPUAlgorithms False (the default) the removal fails
# with the view's GPU message and changes nothing; with it True the CPU ray
# tracer finds the inner box hidden and the removal at part level deletes it.
import os
import shutil
import struct
import tempfile
import olm

algo = olm.algo
core = olm.core
scene = olm.scene

GPU_MESSAGE = ("GPU visibility rendering is not available yet: set the Algo setting DisableGPUAlgorithms "
               "to True to ray-trace on the CPU")


def box_triangles(low, high):
    # Twelve outward-facing triangles of an axis-aligned box.
    (x0, y0, z0), (x1, y1, z1) = low, high
    c = [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0),
         (x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]
    quads = [(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (2, 3, 7, 6), (1, 2, 6, 5), (0, 4, 7, 3)]
    triangles = []
    for a, b, d, e in quads:
        triangles.append(c[a] + c[b] + c[d])
        triangles.append(c[a] + c[d] + c[e])
    return triangles


def write_stl(name, triangles):
    data = b"hidden".ljust(80, b"\0") + struct.pack("<I", len(triangles))
    for t in triangles:
        data += struct.pack("<3f", 0, 0, 0) + struct.pack("<9f", *t) + b"\0\0"
    with open(name, "wb") as f:
        f.write(data)


def check(condition, text):
    if not condition:
        raise Exception(text)


def scene_counts():
    return len(scene.getPartOccurrences()), scene.getPolygonCount([])


def run():
    write_stl("outer.stl", box_triangles((-10, -10, -10), (10, 10, 10)))
    write_stl("inner.stl", box_triangles((-1, -1, -1), (1, 1, 1)))
    outer = scene.getPartOccurrences(io_import("outer.stl"))
    inner = scene.getPartOccurrences(io_import("inner.stl"))
    check(len(outer) == 1 and len(inner) == 1, "imported part occurrences %r %r" % (outer, inner))
    before = scene_counts()
    check(before == (2, 24), "counts before %r" % (before,))

    # Default: the GPU engine is asked for and refused before rendering.
    check(core.getModuleProperty("Algo", "DisableGPUAlgorithms") == "False", "setting not False at start")
    # A level outside SelectionLevel is refused by its journal recorder first.
    for call, message in ((lambda: algo.hiddenRemoval([], algo.SelectionLevel.Parts, 32, 1), GPU_MESSAGE),
                          (lambda: algo.getHiddenOccurrences([], 32, 1), GPU_MESSAGE),
                          (lambda: algo.hiddenRemoval([], 3, 32, 1), "invalid value 3 for enum type Algo.SelectionLevel")):
        try:
            call()
            raise Exception("refused removal ran")
        except olm.Error as error:
            check(str(error) == message, "message %r, expected %r" % (str(error), message))
    check(scene_counts() == before, "scene changed by the refused removal: %r" % (scene_counts(),))

    # CPU: the enclosed box is what no viewpoint sees.
    core.setModuleProperty("Algo", "DisableGPUAlgorithms", "True")
    hidden = algo.getHiddenOccurrences([], 32, 1)
    check(hidden == inner, "hidden occurrences %r, inner %r" % (hidden, inner))
    check(scene_counts() == before, "getHiddenOccurrences changed the scene")
    viewed = algo.hiddenRemoval([], algo.SelectionLevel.Parts, 32, 1)
    check(sorted(viewed) == [False, True], "viewed flags %r" % (viewed,))
    check(scene_counts() == (1, 12), "counts after %r" % (scene_counts(),))
    check(scene.getPartOccurrences() == outer, "kept %r, outer %r" % (scene.getPartOccurrences(), outer))

    # The camera forms, each on a fresh pair of its own place given as
    # targets: the enclosed box goes, its outer box and the parts before stay.
    removals = [
        ("hiddenRemovalCamera",
         lambda targets, x: algo.hiddenRemovalCamera(targets, algo.SelectionLevel.Parts, [[x, 0, 60]], 32, 1)),
        ("hiddenRemovalViewPoints",
         lambda targets, x: algo.hiddenRemovalViewPoints(targets, algo.SelectionLevel.Parts,
                                                         [[x, 0, 60], [x, 60, 0]], [[0, 0, -1], [0, -1, 0]],
                                                         [[0, 1, 0], [0, 0, 1]], 32)),
    ]
    for index, (name, remove) in enumerate(removals):
        x = 100.0 * (index + 1)
        write_stl("outer.stl", box_triangles((x - 10, -10, -10), (x + 10, 10, 10)))
        write_stl("inner.stl", box_triangles((x - 1, -1, -1), (x + 1, 1, 1)))
        kept = scene.getPartOccurrences()
        pair_outer = scene.getPartOccurrences(io_import("outer.stl"))
        pair_inner = scene.getPartOccurrences(io_import("inner.stl"))
        viewed = remove(pair_outer + pair_inner, x)
        # One flag per part occurrence of the scene, not only of the targets.
        check(len(viewed) == len(kept) + 2 and True in viewed, "%s viewed %r" % (name, viewed))
        left = scene.getPartOccurrences()
        check(sorted(left) == sorted(kept + pair_outer), "%s left %r" % (name, left))
    expect_refused(lambda: algo.hiddenRemovalViewPoints([], 0, [], [], [], 32), "No Viewpoints defined")
    print("algo hidden ok")


def expect_refused(call, message):
    try:
        call()
    except olm.Error as error:
        check(str(error) == message, "message %r, expected %r" % (str(error), message))
        return
    raise Exception("no olm.Error, expected %r" % message)


def io_import(name):
    return olm.io.importScene(name)


folder = tempfile.mkdtemp()
os.chdir(folder)
try:
    run()
finally:
    os.chdir("/")
    shutil.rmtree(folder)
