# The polygonal module's scripting functions.

ormel_script_test(PolygonalDefinitions
  CHECKS --expect "polygonal definitions ok"
         --expect "executing command polygonal\\.createMeshFromDefinition"
         --expect "meshDefinition:[[:space:]]*MeshDefinition\\(0, .Point3\\(0\\.000000, 0\\.000000, 0\\.000000\\), Point3\\(1\\.000000, 0\\.000000, 0\\.000000\\)"
         --expect "data:[[:space:]]*.10, 1099511627776."
  RUN polygonal_definitions.py)

# A definition saved by one run reads back the same in a fresh one.
set(polygonalProject ${CMAKE_CURRENT_BINARY_DIR}/polygonal_definition.olm)
ormel_script_test(PolygonalDefinitionSave
  CHECKS --expect "saved mesh"
  RUN polygonal_definitions.py save ${polygonalProject})
set_tests_properties(OrmelBatch.PolygonalDefinitionSave PROPERTIES FIXTURES_SETUP PolygonalDefinitionProject)
ormel_script_test(PolygonalDefinitionLoad
  CHECKS --expect "polygonal definitions loaded ok"
  RUN polygonal_definitions.py load ${polygonalProject})
set_tests_properties(OrmelBatch.PolygonalDefinitionLoad PROPERTIES FIXTURES_REQUIRED PolygonalDefinitionProject)

ormel_script_test(PolygonalFunctions
  CHECKS --expect "polygonal functions ok"
         --expect "category:[[:space:]]*TopologyCategoryMask\\(polygonal\\.TopologyDimensionMask\\.ALL, polygonal\\.TopologyConnectivityMask\\.ALL\\)"
         --expect "category:[[:space:]]*TopologyCategoryMask\\(polygonal\\.TopologyDimensionMask\\.ALL, polygonal\\.TopologyConnectivityMask\\.BOUNDARY\\)"
  RUN polygonal_functions.py)
