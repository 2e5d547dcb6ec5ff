#include "Core/CoreI/ApiEntry.h"
#include "Geom/Affine.h"
#include "Geom/GeomI/GeomApi.h"
#include "Geom/GeomI/GeomJournal.h"
#include "Geom/Transformable.h"

#include <vector>

namespace Ormel::GeomI {

Matrix4 multiplyMatrices(const Matrix4& left, const Matrix4& right) {
    return CoreI::journalledEntry(
        "geom", "multiplyMatrices", {},
        [&](Core::InterfaceLogger& journal) {
            recordMatrix(journal, "left", left);
            recordMatrix(journal, "right", right);
        },
        [&] { return toInterface(toEngine(left) * toEngine(right)); });
}

Matrix4 invertMatrix(const Matrix4& matrix) {
    return CoreI::journalledEntry(
        "geom", "invertMatrix", {},
        [&](Core::InterfaceLogger& journal) { recordMatrix(journal, "matrix", matrix); },
        [&] { return toInterface(Geom::checkedInverse(toEngine(matrix))); });
}

Point3 multiplyMatrixPoint(const Matrix4& matrix, const Point3& point) {
    return CoreI::journalledEntry(
        "geom", "multiplyMatrixPoint", {},
        [&](Core::InterfaceLogger& journal) {
            recordMatrix(journal, "matrix", matrix);
            recordPoint(journal, "point", point);
        },
        [&] { return toInterface(toEngine(matrix).transformPoint(toEngine(point))); });
}

Vector3 multiplyMatrixVector(const Matrix4& matrix, const Vector3& vector) {
    return CoreI::journalledEntry(
        "geom", "multiplyMatrixVector", {},
        [&](Core::InterfaceLogger& journal) {
            recordMatrix(journal, "matrix", matrix);
            recordPoint(journal, "vector", vector);
        },
        [&] { return toInterface(toEngine(matrix).transformVector(toEngine(vector))); });
}

Matrix4 changeOfBasisMatrix(const Point3& origin, const Vector3& x, const Vector3& y, const Vector3& z) {
    return CoreI::journalledEntry(
        "geom", "changeOfBasisMatrix", {},
        [&](Core::InterfaceLogger& journal) {
            recordPoint(journal, "origin", origin);
            recordPoint(journal, "x", x);
            recordPoint(journal, "y", y);
            recordPoint(journal, "z", z);
        },
        [&] {
            return toInterface(Geom::Matrix4::fromAffine(
                Geom::Affine{toEngine(origin), toEngine(x), toEngine(y), toEngine(z)}));
        });
}

Vector3List toTRS(const Matrix4& matrix) {
    return CoreI::journalledEntry(
        "geom", "toTRS", {}, [&](Core::InterfaceLogger& journal) { recordMatrix(journal, "matrix", matrix); },
        [&] {
            Geom::Point3 t, r, s;
            toEngine(matrix).decompose(t, r, s);
            return toPoint3List(std::vector<Geom::Point3>{t, r, s});
        });
}

Matrix4 fromTRS(const Vector3& T, const Vector3& R, const Vector3& S) {
    return CoreI::journalledEntry(
        "geom", "fromTRS", {},
        [&](Core::InterfaceLogger& journal) {
            recordPoint(journal, "T", T);
            recordPoint(journal, "R", R);
            recordPoint(journal, "S", S);
        },
        [&] { return toInterface(Geom::Matrix4::fromTRS(toEngine(T), toEngine(R), toEngine(S))); });
}

} // namespace Ormel::GeomI
