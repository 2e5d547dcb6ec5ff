# The glTF checks of the script tests: the Khronos validator reports no
# error and three.js draws the expected triangle count. The tools live in
# tools/gltf (installed by tools/setup); a missing tool fails the run.
import os
import shutil
import subprocess

# This file is tests/IO/Formats/GLTF/scripts/gltf_checks.py: the tools are
# five folders up.
TOOLS = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "..",
                                     "tools", "gltf"))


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
