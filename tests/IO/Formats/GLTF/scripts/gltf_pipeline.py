# The first end-to-end pipeline: a generated sphere written as a binary STL
# with struct, imported through olm.io, decimated by olm.algo.decimate and
# olm.algo.decimateTarget, exported as GLB and as glTF; each file passes the
# Khronos validator with no error and three.js draws the triangles the scene
# holds.
# The check tools live in tools/gltf (installed by tools/setup); a missing
# tool fails the run.
import math
import os
import shutil
import struct
import sys
import tempfile
import olm

sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[0])))
from gltf_checks import check_file  # noqa: E402

io = olm.io


def sphere_triangles(rings, segments, radius):
    def point(ring, segment):
        theta = math.pi * ring / rings
        phi = 2 * math.pi * segment / segments
        return (radius * math.sin(theta) * math.cos(phi), radius * math.sin(theta) * math.sin(phi),
                radius * math.cos(theta))
    triangles = []
    for ring in range(rings):
        for segment in range(segments):
            a, b = point(ring, segment), point(ring, segment + 1)
            c, d = point(ring + 1, segment), point(ring + 1, segment + 1)
            if ring > 0:
                triangles.append(a + c + b)
            if ring < rings - 1:
                triangles.append(b + c + d)
    return triangles


def write_binary_stl(path, triangles):
    with open(path, "wb") as out:
        out.write(b"sphere".ljust(80, b"\0") + struct.pack("<I", len(triangles)))
        for t in triangles:
            out.write(struct.pack("<3f", 0, 0, 0) + struct.pack("<9f", *t) + b"\0\0")


def main():
    folder = tempfile.mkdtemp(prefix="ormel-gltf-pipeline-")
    try:
        triangles = sphere_triangles(16, 24, 50.0)
        stl = os.path.join(folder, "sphere.stl")
        write_binary_stl(stl, triangles)
        root = io.importScene(stl)
        imported = olm.scene.getPolygonCount([root], True)
        print("imported=%d" % imported)
        olm.algo.decimate([root], 0.5)
        olm.algo.decimateTarget([root], ["triangleCount", 300])
        # A misspelt alternative chooses no target: refused, nothing changed.
        before = olm.scene.getPolygonCount([root], True)
        try:
            olm.algo.decimateTarget([root], ["Ratio", 25])
            raise Exception("a misspelt target strategy was accepted")
        except olm.Error as error:
            print("refused: %s" % error)
        count = olm.scene.getPolygonCount([root], True)
        if count != before or not 0 < count <= 300:
            raise Exception("decimated to %d triangles, %d before the refused call" % (count, before))
        print("triangles=%d" % count)
        for name in ("sphere.glb", "sphere.gltf"):
            out = os.path.join(folder, name)
            io.exportScene(out, root)
            check_file(out, count)
            print("exported %s" % out)
        print("gltf pipeline ok")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


main()
