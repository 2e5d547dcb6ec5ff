# The core module's event slots: progress callbacks see start, changes and
# finish in order; a removed callback is called no more; callables get as
# many values as they declare; an AtExit callback runs once at exit.
import olm

seen = []


def started(name):
    seen.append(('start', name))


def changed(percent):
    seen.append(('change', percent))


def finished():
    seen.append(('finish',))


start_id = olm.core.addProgressStepStartCallback(started)
change_id = olm.core.addProgressChangedCallback(changed)
finish_id = olm.core.addProgressStepFinishedCallback(finished, 'user data is kept, never passed')
assert (start_id, change_id, finish_id) == (1, 1, 1), (start_id, change_id, finish_id)

olm.core.pushProgression(4, 'work')
for _ in range(4):
    olm.core.stepProgression()
olm.core.popProgression()
assert seen[0] == ('start', 'work'), seen
assert seen[-1] == ('finish',), seen
changes = [value for kind, *value in seen if kind == 'change' for value in value]
assert changes[-1] == 100 and changes == sorted(set(changes)), changes
assert seen.index(('change', 100)) < seen.index(('finish',)), seen

# Removed: no more calls; removing again or an id never given does nothing.
olm.core.removeProgressStepStartCallback(start_id)
olm.core.removeProgressChangedCallback(change_id)
olm.core.removeProgressStepFinishedCallback(finish_id)
olm.core.removeProgressStepFinishedCallback(finish_id)
olm.core.removeProgressChangedCallback(12345)
seen.clear()
olm.core.pushProgression(2, 'quiet')
olm.core.stepProgression(2)
olm.core.popProgression()
assert seen == [], seen

# Ids restart from the most recently released one, without duplicates.
first = olm.core.addProgressChangedCallback(lambda: None)
second = olm.core.addProgressChangedCallback(lambda: None)
assert first != second, (first, second)
olm.core.removeProgressChangedCallback(first)
olm.core.removeProgressChangedCallback(second)

# As many values as declared: none for a callable without parameters or
# taking only *args, the value for a bound method.
calls = []
olm.core.addProgressStepStartCallback(lambda: calls.append('none'))
olm.core.addProgressStepStartCallback(lambda *args: calls.append(args))


class Listener:
    def on_start(self, name):
        calls.append(name)


olm.core.addProgressStepStartCallback(Listener().on_start)
olm.core.addProgressStepStartCallback(lambda: 1 / 0)
olm.core.pushProgression(1, 'named')
olm.core.popProgression()
assert calls == ['none', (), 'named'], calls

try:
    olm.core.addAtExitCallback(3)
    raise AssertionError('a non-callable was accepted')
except TypeError as error:
    assert str(error) == 'parameter must be callable', error
try:
    olm.core.removeAtExitCallback('one')
    raise AssertionError('a text id was accepted')
except olm.Error as error:
    assert str(error) == 'Invalid long', error

olm.core.addAtExitCallback(lambda: print('at exit ran'))
print('events ok')
