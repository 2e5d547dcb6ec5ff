# Visual scripts run through olm.vsrunner.vs_run.
ormel_script_test(VisualScriptRuns
  CHECKS --expect "visual run ok" --reject "Traceback"
  RUN visual_run.py)
ormel_script_test(VisualScriptErrors
  CHECKS --expect "visual errors ok" --expect "refused cycle\\.json: Error: Execution Dependency cycle detected"
  RUN visual_errors.py)
