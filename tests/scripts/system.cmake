# The system-service and preset functions of olm.core.
ormel_script_test(SystemApi
  CHECKS --env "no_proxy=127.0.0.1" --env "NO_PROXY=127.0.0.1" --expect "system api ok"
  RUN system_api.py)
