# The algo repair and topology functions on small meshes.

ormel_script_test(AlgoRepair
  CHECKS --expect "algo repair ok" --reject "Traceback"
         --expect "executing command algo\\.mergeVertices"
         --expect "mask:[[:space:]]*TopologyCategoryMask\\(polygonal\\.TopologyDimensionMask\\.FACE, polygonal\\.TopologyConnectivityMask\\.BOUNDARY_NONMANIFOLD\\)"
  RUN algo_repair.py)
