# The geometry functions from a script: matrix arithmetic on known values,
# TRS round trips, and the errors of bad entities, singular matrices and
# null scales.
import math
import olm

geom = olm.geom


def expect_error(call, message):
    try:
        call()
    except olm.Error as error:
        if str(error) != message:
            raise Exception("expected %r, got %r" % (message, str(error)))
        return
    raise Exception("no olm.Error, expected %r" % message)


def near(a, b):
    return abs(a - b) <= 1e-9


def same_point(point, expected):
    return near(point.x, expected[0]) and near(point.y, expected[1]) and near(point.z, expected[2])


def same_matrix(m, expected):
    return all(near(m[r][c], expected[r][c]) for r in range(4) for c in range(4))


identity = [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]
translate_x = [[1, 0, 0, 1], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]
scale_2 = [[2, 0, 0, 0], [0, 2, 0, 0], [0, 0, 2, 0], [0, 0, 0, 1]]
translate_123 = [[1, 0, 0, 1], [0, 1, 0, 2], [0, 0, 1, 3], [0, 0, 0, 1]]

# The right matrix applies first: (1, 1, 1) scaled to (2, 2, 2), then moved.
product = geom.multiplyMatrices(translate_x, scale_2)
moved = geom.multiplyMatrixPoint(product, geom.Point3(1, 1, 1))
if not same_point(moved, (3, 2, 2)):
    raise Exception("multiplyMatrices order: %r" % (moved,))

# Points move with the translation (the journal shows this call's point);
# vectors do not.
if not same_point(geom.multiplyMatrixPoint(translate_123, geom.Point3(1, 2, 3)), (2, 4, 6)):
    raise Exception("multiplyMatrixPoint")
if not same_point(geom.multiplyMatrixVector(translate_123, geom.Point3(1, 0, 0)), (1, 0, 0)):
    raise Exception("multiplyMatrixVector took the translation")
projective = [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 2]]
if not same_point(geom.multiplyMatrixPoint(projective, geom.Point3(2, 4, 6)), (1, 2, 3)):
    raise Exception("no homogeneous division")

basis = geom.changeOfBasisMatrix(geom.Point3(1, 2, 3), geom.Point3(0, 1, 0), geom.Point3(-1, 0, 0),
                                 geom.Point3(0, 0, 1))
if not same_point(geom.multiplyMatrixPoint(basis, geom.Point3(1, 0, 0)), (1, 3, 3)):
    raise Exception("changeOfBasisMatrix")
if not same_matrix(geom.changeOfBasisMatrix(geom.Point3(1, 2, 3), geom.Point3(1, 0, 0), geom.Point3(0, 1, 0),
                                            geom.Point3(0, 0, 1)), translate_123):
    raise Exception("changeOfBasisMatrix of the unit axes is not the translation")

inverse = geom.invertMatrix(product)
if not same_matrix(geom.multiplyMatrices(product, inverse), identity):
    raise Exception("invertMatrix")

# TRS: the identity decomposes to zero, zero, one and composes back; the
# rotation is in radians.
trs = geom.toTRS(identity)
if len(trs) != 3 or not same_point(trs[0], (0, 0, 0)) or not same_point(trs[1], (0, 0, 0)) \
        or not same_point(trs[2], (1, 1, 1)):
    raise Exception("toTRS of the identity: %r" % (trs,))
if not same_matrix(geom.fromTRS(trs[0], trs[1], trs[2]), identity):
    raise Exception("fromTRS of the identity's decomposition")
turned = geom.fromTRS(geom.Point3(0, 0, 0), geom.Point3(0, 0, 90), geom.Point3(1, 1, 1))
if not near(turned[0][0], math.cos(90)) or not near(turned[1][0], math.sin(90)):
    raise Exception("fromTRS did not turn by 90 radians")
mirrored = geom.toTRS([[-1, 0, 0, 0], [0, -1, 0, 0], [0, 0, -1, 0], [0, 0, 0, 1]])
if not (mirrored[2].x < 0 and mirrored[2].y < 0 and mirrored[2].z < 0):
    raise Exception("mirror scale %r" % (mirrored[2],))

# Errors.
for entity in (0, 123456):
    expect_error(lambda: geom.getEntityAABB(entity), "Invalid GeomEntity")
    expect_error(lambda: geom.applyTransform(entity, identity), "Invalid GeomEntity")
    expect_error(lambda: geom.drawDebug(entity), "Invalid GeomEntity")
singular = [[1, 0, 0, 0], [0, 0, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]
expect_error(lambda: geom.invertMatrix(singular), "matrix is not invertible")
expect_error(lambda: geom.fromTRS(geom.Point3(0, 0, 0), geom.Point3(0, 0, 0), geom.Point3(0, 0, 0)),
             "Scale vector is null")
print("geom api ok")
