# The material module's scripting functions.

ormel_script_test(MaterialApi
  CHECKS --expect "material api ok"
         --expect "executing command material\\.clearAllMaterials"
         --expect "executing command material\\.createMaterial"
         --expect "name:[[:space:]]*\"Steel\""
         --expect "pattern:[[:space:]]*\"standard\""
         --expect "infos:[[:space:]]*PBRMaterialInfos\\(\"Other\", \\[\"color\", Color\\(0\\.200000, 0\\.400000, 0\\.600000\\)\\]"
         --expect "imageDefinition:[[:space:]]*ImageDefinition\\(0, \"pixels\", 4, 2, 8, 4, <data>\\)"
  RUN material_api.py)
