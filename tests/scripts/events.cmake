# The core module's event slots.

ormel_script_test(CoreEvents
  CHECKS --expect "events ok" --expect "division by zero" --expect "at exit ran"
  RUN events.py)
ormel_script_test(CoreEventsAsync
  CHECKS --expect "async events ok" --expect "async at exit ran"
  RUN events_async.py)
