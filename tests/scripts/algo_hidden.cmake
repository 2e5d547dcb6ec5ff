# olm.algo hidden-part removal: refused on the GPU by default, run on the CPU
# when the Algo setting DisableGPUAlgorithms is True.
ormel_script_test(AlgoHidden
  CHECKS --expect "algo hidden ok" --reject "Traceback"
         --expect "executing command algo\\.hiddenRemoval" --expect "level:[[:space:]]*algo\\.SelectionLevel\\.Parts"
  RUN algo_hidden.py)
