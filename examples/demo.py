# The main job of a data-preparation pipeline, on a mesh the script makes
# itself: a sphere written as a binary STL, imported, decimated in two steps
# and exported as GLB for a web viewer.
#
#   OrmelBatch examples/demo.py [output folder]
#
# The output folder defaults to "ormel-demo" in the current folder.
import math
import os
import struct
import sys

import olm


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
        out.write(b"Ormel demo sphere".ljust(80, b"\0") + struct.pack("<I", len(triangles)))
        for t in triangles:
            out.write(struct.pack("<3f", 0, 0, 0) + struct.pack("<9f", *t) + b"\0\0")


def triangle_count(root):
    return olm.scene.getPolygonCount([root], True)


output = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "ormel-demo")
os.makedirs(output, exist_ok=True)
print("Worker threads: %s" % olm.core.getModuleProperty("Core", "ThreadCount"))

stl_path = os.path.join(output, "sphere.stl")
write_binary_stl(stl_path, sphere_triangles(32, 64, 100.0))
root = olm.io.importScene(stl_path)
print("Imported %s: %d triangles" % (stl_path, triangle_count(root)))

# Vertex removal within 0.5 mm of the surface, then quadric edge collapse to
# a budget of 1,000 triangles.
olm.algo.decimate([root], 0.5)
print("After decimate: %d triangles" % triangle_count(root))
olm.algo.decimateTarget([root], ["triangleCount", 1000])
final_count = triangle_count(root)
print("After decimateTarget: %d triangles" % final_count)

glb_path = os.path.join(output, "sphere.glb")
olm.io.exportScene(glb_path, root)
print("Wrote %s" % glb_path)
print("Ormel demo done")
