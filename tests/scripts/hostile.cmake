# Crafted input against the engine. The run is capped: AddressSanitizer ends
# the program once it holds more than 1.5 GB, where these inputs once took
# gigabytes.
ormel_script_test(HostileInputs
  CHECKS --expect "hostile inputs ok" --reject "Traceback"
         --env "ASAN_OPTIONS=hard_rss_limit_mb=1536"
  RUN hostile_inputs.py)
