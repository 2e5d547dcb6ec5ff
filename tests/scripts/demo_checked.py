# Runs the shipped demo (examples/demo.py) into a temporary folder, then
# checks its GLB as a viewer would: the Khronos validator reports no error and
# three.js draws the triangle count the demo printed.
import os
import runpy
import shutil
import sys
import tempfile

here = os.path.dirname(os.path.abspath(sys.argv[0]))
sys.path.insert(0, os.path.join(here, "..", "IO", "Formats", "GLTF", "scripts"))
from gltf_checks import check_file  # noqa: E402

folder = tempfile.mkdtemp(prefix="ormel-demo-")
try:
    sys.argv = [os.path.join(here, "..", "..", "examples", "demo.py"), folder]
    results = runpy.run_path(sys.argv[0], run_name="__main__")
    if not 0 < results["final_count"] <= 1000:
        raise Exception("the demo kept %d triangles" % results["final_count"])
    check_file(results["glb_path"], results["final_count"])
    print("demo checked")
finally:
    shutil.rmtree(folder, ignore_errors=True)
