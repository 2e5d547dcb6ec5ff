# Mesh definitions from a script: a square of two triangles with UVs made
# and read back, the list and attribute forms of a definition, faulty
# definitions refused without leaving an entity, placeholder joints, and
# (with the arguments "save PATH" or "load PATH") a definition kept by a
# project file across two runs.
import os
import sys

import olm
from polygonal_checks import check, expect_error

pol = olm.polygonal
Point3 = olm.geom.Point3
Point2 = olm.geom.Point2


def points(values):
    return [(p.x, p.y, p.z) for p in values]


def square():
    d = pol.MeshDefinition()
    d.vertices = [Point3(0, 0, 0), Point3(1, 0, 0), Point3(1, 1, 0), Point3(0, 1, 0)]
    d.normals = [Point3(0, 0, 1)] * 4
    d.uvChannels = [0]
    d.uvs = [[Point2(0, 0), Point2(1, 0), Point2(1, 1), Point2(0, 1)]]
    d.triangles = [0, 1, 2, 0, 2, 3]
    return d


def same_square(d, what):
    check(points(d.vertices) == [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)], "%s: vertices" % what)
    check(points(d.normals) == [(0, 0, 1)] * 4, "%s: normals" % what)
    check(list(d.uvChannels) == [0], "%s: channels %r" % (what, d.uvChannels))
    check([(p.x, p.y) for p in d.uvs[0]] == [(0, 0), (1, 0), (1, 1), (0, 1)], "%s: uvs" % what)
    check(list(d.triangles) == [0, 1, 2, 0, 2, 3], "%s: triangles" % what)
    for field in ["tangents", "vertexColors", "curvatures", "quadrangles", "vertexMerged", "dressedPolys",
                  "linesVertices", "lines", "points", "pointsColors", "joints", "inverseBindMatrices",
                  "jointWeights", "jointIndices"]:
        check(len(getattr(d, field)) == 0, "%s: %s not empty" % (what, field))


if len(sys.argv) == 3 and sys.argv[1] == "save":
    mesh = pol.createMeshFromDefinition(square())
    olm.core.save(sys.argv[2])
    print("saved mesh %d" % mesh)
    sys.exit(0)

if len(sys.argv) == 3 and sys.argv[1] == "load":
    olm.core.load(sys.argv[2])
    meshes = [e for e in olm.core.getAllEntities() if e != 0]
    definitions = [d for d in pol.getMeshDefinitions(meshes) if d.id != 0]
    check(len(definitions) == 1, "one mesh loaded, got %d" % len(definitions))
    same_square(definitions[0], "loaded")
    os.remove(sys.argv[2])
    print("polygonal definitions loaded ok")
    sys.exit(0)

# The square made and read back.
mesh = pol.createMeshFromDefinition(square())
read = pol.getMeshDefinition(mesh)
check(read.id == mesh, "id read back")
same_square(read, "read")

# The returned instance is accepted as it is, and the 20-item list form too.
again = pol.createMeshFromDefinition(read)
check(again != mesh, "a new mesh")
as_list = [0, read.vertices, read.normals, [], [0], read.uvs, [], [], [0, 1, 2], [], [], [], [], [], [], [], [], [],
           [], []]
one = pol.getMeshDefinition(pol.createMeshFromDefinition(as_list))
check(list(one.triangles) == [0, 1, 2], "list form")
check(pol.createMeshesFromDefinitions([]) == [], "no definitions, no meshes")
pair = pol.getMeshDefinitions([mesh, 0])
check(len(pair) == 2 and pair[0].id == mesh and pair[1].id == 0 and len(pair[1].vertices) == 0, "definitions")
expect_error(lambda: pol.getMeshDefinition(0), "invalid mesh")

# Placeholder joints.
joints = pol.createJointPlaceholders([10, 2 ** 40], [])
check(pol.getJointPlaceholders(joints) == [10, 1099511627776], "placeholder values")
check(pol.getJointPlaceholders([0]) == [4294967295], "no placeholder")
expect_error(lambda: pol.createJointPlaceholders((1, 2), []), "Invalid list")


# Faulty definitions: each refused with its message, no entity made.
def spoiled(**fields):
    d = square()
    for name, value in fields.items():
        setattr(d, name, value)
    return d


identity = [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]
bad = [
    (spoiled(normals=[Point3(0, 0, 1)] * 3), "invalid mesh definition: normals: 3 entries for 4 vertices"),
    (spoiled(triangles=[0, 1, 2, 0, 2, 4]), "invalid mesh definition: triangles[5]: index 4 for 4 vertices"),
    (spoiled(uvChannels=[0, 0], uvs=[[], []]), "invalid mesh definition: uvChannels[1]: channel 0 listed twice"),
    (spoiled(uvChannels=[5000]), "invalid mesh definition: uvChannels[0]: channel 5000 outside 0-1023"),
    (spoiled(joints=joints, inverseBindMatrices=[identity, identity],
             jointIndices=[olm.geom.Vector4I(0, 0, 0, 0), olm.geom.Vector4I(0, 3, 0, 0),
                           olm.geom.Vector4I(0, 0, 0, 0), olm.geom.Vector4I(0, 0, 0, 0)]),
     "invalid mesh definition: jointIndices[1]: joint index 3 for 2 joints"),
]
before = sorted(olm.core.getAllEntities())
for definition, message in bad:
    expect_error(lambda: pol.createMeshFromDefinition(definition), message)
    expect_error(lambda: pol.createMeshesFromDefinitions([square(), definition]), message)
    check(sorted(olm.core.getAllEntities()) == before, "entities left by %r" % message)
tupled = square()
tupled.vertices = tuple(tupled.vertices)
expect_error(lambda: pol.createMeshFromDefinition(tupled), "Invalid list")
check(sorted(olm.core.getAllEntities()) == before, "entities left by a tuple")

print("polygonal definitions ok")
