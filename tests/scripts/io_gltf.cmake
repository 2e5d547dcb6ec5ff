# glTF and GLB export through olm.io, checked by the validator and three.js
# (the script lives with the glTF tests).
ormel_script_test(GltfPipeline
  CHECKS --expect "gltf pipeline ok" --expect "imported=720" --expect "refused: TargetStrategy names no target" --reject "Traceback"
  RUN ../IO/Formats/GLTF/scripts/gltf_pipeline.py)
set_tests_properties(OrmelBatch.GltfPipeline PROPERTIES TIMEOUT 300)
# The shipped demo: its GLB passes the validator and three.js draws it.
ormel_script_test(Demo
  CHECKS --expect "Ormel demo done" --expect "demo checked" --reject "Traceback"
  RUN demo_checked.py)
set_tests_properties(OrmelBatch.Demo PROPERTIES TIMEOUT 300)
