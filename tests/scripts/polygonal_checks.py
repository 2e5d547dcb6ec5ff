# The checks shared by the polygonal script tests.
import olm


def expect_error(call, message):
    try:
        call()
    except olm.Error as error:
        if str(error) != message:
            raise Exception("expected %r, got %r" % (message, str(error)))
        return
    raise Exception("no olm.Error, expected %r" % message)


def check(condition, what):
    if not condition:
        raise Exception(what)
