# glTF and GLB export through olm.io, checked by the validator and three.js
# (the script lives with the glTF tests).
ormel_script_test(GltfPipeline
  CHECKS --expect "gltf pipeline ok" --expect "triangles=720" --reject "Traceback"
  RUN ../IO/Formats/GLTF/scripts/gltf_pipeline.py)
set_tests_properties(OrmelBatch.GltfPipeline PROPERTIES TIMEOUT 300)
