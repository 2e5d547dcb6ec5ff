# Usage events posted to an HTTPS server that the script starts on 127.0.0.1
# (analytics.py); requests go straight to it, past any proxy.
set(analyticsEnvironment --env "no_proxy=127.0.0.1" --env "NO_PROXY=127.0.0.1")
ormel_script_test(AnalyticsEvents
  CHECKS ${analyticsEnvironment} --expect "analytics events ok"
  RUN analytics.py events)
# The end of the program never waits long for the analytics host.
ormel_script_test(AnalyticsHostDown
  CHECKS ${analyticsEnvironment} --expect "analytics down ok"
  RUN analytics.py down)
ormel_script_test(AnalyticsSilentHost
  CHECKS ${analyticsEnvironment} --expect "analytics silent ok" --absent "srv/request-3"
  RUN analytics.py silent)
# A crash sends nothing: the end event queued behind the unanswered start
# event is never posted.
ormel_script_test(AnalyticsCrashSendsNothing
  CHECKS ${analyticsEnvironment} --exit 134 --expect "Error: signal received: 11" --exists "srv/request-1"
         --absent "srv/request-2"
  RUN analytics.py crash)
set_tests_properties(OrmelBatch.AnalyticsHostDown OrmelBatch.AnalyticsSilentHost
                     OrmelBatch.AnalyticsCrashSendsNothing PROPERTIES TIMEOUT 60)
