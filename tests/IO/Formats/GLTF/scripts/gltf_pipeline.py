# The first end-to-end pipeline: a generated sphere written as a binary STL
# with struct, imported through olm.io, exported as GLB and as glTF; each file passes the Khronos
# validator with no error and three.js draws the triangles the scene holds.
# The check tools live in tools/gltf (installed by tools/setup); a missing
# tool fails the run.
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import olm

io = olm.io
# The script is run as tests/IO/Formats/GLTF/scripts/gltf_pipeline.py (by
# any relative path): the tools are five folders up.
TOOLS = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(sys.argv[0])), "..", "..", "..", "..", "..",
                                     "tools", "gltf"))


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


def run_tool(arguments):
    try:
        done = subprocess.run(arguments, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=180)
    except FileNotFoundError as error:
        raise Exception("glTF check tool missing (%s): run tools/setup" % error)
    return done.returncode, done.stdout


def check_file(path, triangles):
    if not os.path.isdir(os.path.join(TOOLS, "node_modules", "gltf-validator")) or shutil.which("chromium") is None:
        raise Exception("glTF check tools missing in %s: run tools/setup" % TOOLS)
    status, output = run_tool(["node", os.path.join(TOOLS, "validate.mjs"), path])
    if status != 0:
        raise Exception("validator refused %s:\n%s" % (path, output))
    status, output = run_tool([os.path.join(TOOLS, "three-count"), path])
    if status != 0 or ("LOADED tris=%d" % triangles) not in output:
        raise Exception("three.js drew %r, expected %d triangles" % (output.strip(), triangles))


def main():
    folder = tempfile.mkdtemp(prefix="ormel-gltf-pipeline-")
    try:
        triangles = sphere_triangles(16, 24, 50.0)
        stl = os.path.join(folder, "sphere.stl")
        write_binary_stl(stl, triangles)
        root = io.importScene(stl)
        count = len(triangles)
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
