# The polygonal functions' argument forms and errors from a script: masks as
# lists or objects (a tuple refused), the capitalised keywords of getNormal,
# an invalid mask refused by the journal, ids of the wrong kind, element
# lists that name nothing, and the catalogue's parameter names in help().
import contextlib
import io

import olm
from polygonal_checks import check, expect_error

pol = olm.polygonal


class Mask:
    dimension = pol.TopologyDimensionMask.ALL
    connectivity = pol.TopologyConnectivityMask.BOUNDARY


mesh = pol.createMeshFromDefinition([0, [[0, 0, 0], [1, 0, 0], [0, 1, 0]], [], [], [], [], [], [], [0, 1, 2], [], [],
                                     [], [], [], [], [], [], [], [], []])

expect_error(lambda: pol.getEdges(mesh, [7, 15]), "invalid tessellation")
expect_error(lambda: pol.getVertices(mesh, Mask()), "invalid tessellation")
expect_error(lambda: pol.getEdges(mesh, (7, 15)), "Invalid long")
expect_error(lambda: pol.getEdges(mesh, [7, 3]), "invalid value 3 for enum type Polygonal.TopologyConnectivityMask")
expect_error(lambda: pol.getNormal(Polygon=mesh, Vertex=0), "invalid polygon")
try:
    pol.getNormal(polygon=mesh, vertex=0)
    raise Exception("lower-case keywords accepted")
except TypeError:
    pass
expect_error(lambda: pol.getVisiblePolygons(mesh), "invalid tessellation")
expect_error(lambda: pol.getTextureCoordinates(0), "invalid tessellation")
expect_error(lambda: pol.getEdgeVertices(mesh), "invalid edge")
expect_error(lambda: pol.getPolygonVertices(0), "invalid polygon")
expect_error(lambda: pol.getVertexCoordinates(0), "invalid vertex")
check(pol.destroyElements([]) is None and pol.invertElements([mesh, 0]) is None, "element lists of nothing")
check(pol.getMeshDefinition(mesh).triangles == [0, 1, 2], "mesh untouched")

text = io.StringIO()
with contextlib.redirect_stdout(text):
    help(pol.getEdges)
check("tessellation" in text.getvalue() and "category" in text.getvalue(), "help: %r" % text.getvalue())

print("polygonal functions ok")

# Entity-type constants carry the codes the engine modules registered.
check((pol.Element, pol.Mesh, pol.TessellationAttribute, pol.Joint) == (4000, 4041, 4009, 4052),
      "polygonal entity-type constants")
check((olm.material.Material, olm.material.Image, olm.material.CustomMaterialPattern) == (11001, 11003, 11002),
      "material entity-type constants")
