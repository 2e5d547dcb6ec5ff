# Event slots with asynchronous calls (EnableEventManagerAsync): the calls run
# on the callback thread; a callback may remove itself, and the script may
# remove one while its calls are queued, without a deadlock; AtExit still runs.
import threading
import olm

olm.core.setModuleProperty('Core', 'EnableEventManagerAsync', 'True')

ran = threading.Event()
names = []


def once(name):
    names.append(name)
    olm.core.removeProgressStepStartCallback(own_id)
    ran.set()


own_id = olm.core.addProgressStepStartCallback(once)
olm.core.pushProgression(1, 'first')
olm.core.popProgression()
assert ran.wait(10), 'the asynchronous call did not run'
olm.core.pushProgression(1, 'second')
olm.core.popProgression()

ticks = []
tick_id = olm.core.addProgressChangedCallback(lambda value: ticks.append(value))
olm.core.pushProgression(100, 'many')
for _ in range(100):
    olm.core.stepProgression()
olm.core.popProgression()
olm.core.removeProgressChangedCallback(tick_id)
count = len(ticks)
olm.core.pushProgression(2, 'after')
olm.core.stepProgression(2)
olm.core.popProgression()
assert len(ticks) == count, 'a removed callback was called'
assert names == ['first'], names

olm.core.addAtExitCallback(lambda: print('async at exit ran'))
print('async events ok')
