# The Polygonal module's settings as scripts see them.
ormel_script_test(PolygonalSettings
  CHECKS --expect "polygonal settings ok"
  RUN polygonal_settings.py)
