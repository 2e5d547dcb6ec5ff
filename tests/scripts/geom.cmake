# The geometry module's scripting functions.

ormel_script_test(GeomApi
  CHECKS --expect "geom api ok"
         --expect "point:.*Point3\\(1\\.000000, 2\\.000000, 3\\.000000\\)"
         --expect "Invalid GeomEntity"
         --expect "matrix is not invertible"
         --expect "Scale vector is null"
  RUN geom_api.py)
