# olm.algo repair and topology functions on small meshes written here as
# binary STL files: each function's main path with an effect counted through
# olm.scene, the mask check of mergeVertices and the refusal of a list that
# names no occurrence.
import os
import shutil
import struct
import tempfile

import olm
from olm import algo, core, io, scene

problems = []
folder = tempfile.mkdtemp(prefix="algo_repair_")


def failure(call):
    try:
        call()
    except olm.Error as error:
        return str(error)
    return None


def stl_part(name, triangles):
    # One part per file: triangles are three (x, y, z) corners each.
    path = os.path.join(folder, name + ".stl")
    with open(path, "wb") as out:
        out.write(name.encode().ljust(80, b"\0") + struct.pack("<I", len(triangles)))
        for corners in triangles:
            out.write(struct.pack("<3f", 0, 0, 0))
            for corner in corners:
                out.write(struct.pack("<3f", *corner))
            out.write(b"\0\0")
    return io.importScene(path)


def polygons(occurrence):
    return scene.getPolygonCount([occurrence])


def vertices(occurrence):
    return scene.getVertexCount([occurrence])


def expect(what, got, wanted):
    if got != wanted:
        problems.append("%s: %r, expected %r" % (what, got, wanted))


# Two coplanar triangles over one square, sharing the corner at the origin
# only: the second one's far diagonal corner lies 0.0014 away from the
# first one's, too far for the import's exact weld. One boundary loop with
# a narrow crack along the diagonal.
def split_square(name):
    e = 0.001
    return stl_part(name, [((0, 0, 0), (1, 0, 0), (1, 1, 0)), ((0, 0, 0), (1 - e, 1 + e, 0), (0, 1, 0))])


def square():
    return [((0, 0, 0), (1, 0, 0), (1, 1, 0)), ((0, 0, 0), (1, 1, 0), (0, 1, 0))]


# Welding within a distance closes the crack: 5 vertices to 4.
merged = split_square("merged")
expect("split square before", vertices(merged), 5)
algo.mergeVertices([merged], 0.01, [7, 15])
expect("mergeVertices", (vertices(merged), polygons(merged)), (4, 2))

# A 3 x 2 plate around a thin triangular hole (0, 0), (1, -0.05),
# (1, 0.05): sewing zips the hole shut from its sharp tip, splitting the
# plate's edge along the hole.
o0, o1, o2, o3 = (-1, -1, 0), (2, -1, 0), (2, 1, 0), (-1, 1, 0)
h0, h1, h2 = (0, 0, 0), (1, -0.05, 0), (1, 0.05, 0)
plate = [(o0, o1, h1), (o1, o2, h2), (o1, h2, h1), (o2, o3, h2), (o3, h0, h2), (o3, o0, h0), (o0, h1, h0)]
narrow = stl_part("narrow", plate)
algo.sewBoundary([narrow], 0.01)
expect("sewBoundary below the gap", (vertices(narrow), polygons(narrow)), (7, 7))
sewn = stl_part("sewn", plate)
algo.sewBoundary([sewn], 0.2)
# The tip's two edges meet at the hole's far end: the longer one is split
# (one polygon more) and the shorter one's far corner merged onto the split.
expect("sewBoundary", (vertices(sewn), polygons(sewn)), (7, 8))

repaired = split_square("repaired")
algo.repairMesh([repaired], 0.01)
expect("repairMesh", (vertices(repaired), polygons(repaired)), (4, 2))

# A tolerance below the gap leaves the corners apart.
apart = split_square("apart")
algo.mergeVertices([apart], 0.0001, [7, 15])
expect("mergeVertices below the gap", vertices(apart), 5)

# A triangle whose corners are collinear goes; the good one stays.
degenerate = stl_part("degenerate", [((0, 0, 0), (1, 0, 0), (0, 1, 0)), ((2, 0, 0), (3, 0, 0), (4, 0, 0))])
algo.removeDegeneratedPolygons([degenerate], 0.1)
expect("removeDegeneratedPolygons", polygons(degenerate), 1)

# The same triangle twice over the same corners: one copy stays.
doubled = stl_part("doubled", [((0, 0, 0), (1, 0, 0), (0, 1, 0)), ((0, 0, 0), (1, 0, 0), (0, 1, 0))])
algo.removeMultiplePolygon([doubled])
expect("removeMultiplePolygon", polygons(doubled), 1)

# Two triangles touching at one corner: the corner is split in two.
bowtie = stl_part("bowtie", [((0, 0, 0), (1, 0, 0), (0, 1, 0)), ((0, 0, 0), (-1, 0, 0), (0, -1, 0))])
expect("bowtie before", vertices(bowtie), 5)
algo.crackNonManifoldVertices([bowtie])
expect("crackNonManifoldVertices", (vertices(bowtie), polygons(bowtie)), (6, 2))

# A square ring around a square hole of side 1: remeshing fills the hole
# with new polygons.
ring = []
outer = [(-1, -1), (2, -1), (2, 2), (-1, 2)]
inner = [(0, 0), (1, 0), (1, 1), (0, 1)]
for i in range(4):
    a, b = outer[i], outer[(i + 1) % 4]
    c, d = inner[i], inner[(i + 1) % 4]
    ring.append(((a[0], a[1], 0), (b[0], b[1], 0), (d[0], d[1], 0)))
    ring.append(((a[0], a[1], 0), (d[0], d[1], 0), (c[0], c[1], 0)))
holed = stl_part("holed", ring)
algo.remeshSurfacicHoles([holed], 0.5)
expect("remeshSurfacicHoles below the hole", polygons(holed), 8)
algo.remeshSurfacicHoles([holed], 10)
if polygons(holed) <= 8:
    problems.append("remeshSurfacicHoles left %d polygons" % polygons(holed))

# Inverting turns the exported triangle's winding round.
flipped = stl_part("flipped", [((0, 0, 0), (1, 0, 0), (0, 1, 0))])
algo.invertOrientation([flipped])
exported = os.path.join(folder, "flipped_out.stl")
io.exportScene(exported, flipped)
with open(exported, "rb") as data:
    data.seek(84 + 12)
    p = [struct.unpack("<3f", data.read(12)) for _ in range(3)]
winding = (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[1][1] - p[0][1]) * (p[2][0] - p[0][0])
if not winding < 0:
    problems.append("invertOrientation kept the winding (%r)" % winding)

# Topology functions that find nothing to change on a clean square keep it.
for name, call in (("crackEdges", lambda o: algo.crackEdges([o], False, True, 30, True)),
                   ("separateToManifold", lambda o: algo.separateToManifold([o])),
                   ("moebiusCracker", lambda o: algo.moebiusCracker([o])),
                   ("crackMoebiusStrips", lambda o: algo.crackMoebiusStrips([o], 3)),
                   ("deleteLines", lambda o: algo.deleteLines([o])),
                   ("deleteFreeVertices", lambda o: algo.deleteFreeVertices([o]))):
    clean = stl_part(name, square())
    call(clean)
    expect(name, (vertices(clean), polygons(clean)), (4, 2))
expect("checkTessellationFlags", algo.checkTessellationFlags([]), True)

# Deleting the polygons leaves nothing of the part's mesh.
emptied = stl_part("emptied", square())
algo.deletePolygons([emptied])
expect("deletePolygons", polygons(emptied), 0)

# The mask is checked by its recorder while the call is journalled.
core.configureInterfaceLogger(True, True, False)
algo.mergeVertices([apart], 0.0001, [4, 6])
before = vertices(apart)
expect("mask dimension 3", failure(lambda: algo.mergeVertices([apart], 0.01, [3, 15])),
       "invalid value 3 for enum type Polygonal.TopologyDimensionMask")
expect("mask connectivity 3", failure(lambda: algo.mergeVertices([apart], 0.01, [3, 3])),
       "invalid value 3 for enum type Polygonal.TopologyConnectivityMask")
expect("refused mask changed the mesh", vertices(apart), before)
core.configureInterfaceLogger(False, False, False)

# A list naming no occurrence is refused by every function.
ghost = 999999
refused = "The given identifier (%d) is not a valid occurrence" % ghost
for name, call in (("repairMesh", lambda: algo.repairMesh([ghost], 0.1)),
                   ("crackEdges", lambda: algo.crackEdges([ghost])),
                   ("mergeVertices", lambda: algo.mergeVertices([ghost], 0.1, [7, 15])),
                   ("sewBoundary", lambda: algo.sewBoundary([ghost], 0.1)),
                   ("removeDegeneratedPolygons", lambda: algo.removeDegeneratedPolygons([ghost], 0.1)),
                   ("removeMultiplePolygon", lambda: algo.removeMultiplePolygon([ghost])),
                   ("crackNonManifoldVertices", lambda: algo.crackNonManifoldVertices([ghost])),
                   ("separateToManifold", lambda: algo.separateToManifold([ghost])),
                   ("moebiusCracker", lambda: algo.moebiusCracker([ghost])),
                   ("crackMoebiusStrips", lambda: algo.crackMoebiusStrips([ghost])),
                   ("remeshSurfacicHoles", lambda: algo.remeshSurfacicHoles([ghost], 0.1)),
                   ("checkTessellationFlags", lambda: algo.checkTessellationFlags([ghost])),
                   ("deleteFreeVertices", lambda: algo.deleteFreeVertices([ghost])),
                   ("deleteLines", lambda: algo.deleteLines([ghost])),
                   ("deletePolygons", lambda: algo.deletePolygons([ghost])),
                   ("invertOrientation", lambda: algo.invertOrientation([ghost]))):
    expect(name + " on no occurrence", failure(call), refused)

shutil.rmtree(folder)
if problems:
    print("\n".join(problems))
else:
    print("algo repair ok")
