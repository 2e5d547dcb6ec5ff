#include "Polygonal/Attributes/Quadrics/Quadric.h"

#include "Core/Persistence/Serializer.h"
#include "Geom/Point3.h"
#include "Polygonal/ExceptionPolygonal.h"

#include <Eigen/LU>

#include <cmath>
#include <vector>

namespace Ormel::Polygonal {

Quadric::Quadric(const Geom::Point3& p, const Geom::Point3& n) : A(3, 3), b(3) {
    const double normal[3] = {n.x, n.y, n.z};
    const double d = -(n.x * p.x + n.y * p.y + n.z * p.z);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            A(row, col) = normal[row] * normal[col];
        b(row) = d * normal[row];
    }
    c = d * d;
}

Quadric Quadric::operator*(double s) const {
    return Quadric(Matrix(A * s), Vector(b * s), c * s);
}

Quadric& Quadric::operator*=(double s) {
    A *= s;
    b *= s;
    c *= s;
    return *this;
}

bool Quadric::operator==(const Quadric& other) const {
    if (!(std::fabs(c - other.c) <= 1e-12))
        return false;
    if (b.size() != other.b.size() || A.rows() != other.A.rows() || A.cols() != other.A.cols())
        return false;
    for (Eigen::Index i = 0; i < b.size(); ++i)
        if (!(b(i) == other.b(i)))
            return false;
    for (Eigen::Index i = 0; i < A.size(); ++i)
        if (!(A.data()[i] == other.A.data()[i]))
            return false;
    return true;
}

double Quadric::evaluate(const Vector& v) const {
    if (v.size() == 0)
        return c;
    if (v.size() != A.rows() || v.size() != A.cols() || v.size() != b.size())
        throw ExceptionPolygonal("incompatible matrices", "", "", 0);
    return v.dot(A * v) + 2 * b.dot(v) + c;
}

bool Quadric::findOptimum(Vector& x, double* error) const {
    auto fail = [&] {
        x.resize(0);
        if (error != nullptr)
            *error = -1;
        return false;
    };
    if (!isValid() || A.rows() != A.cols() || b.size() != A.rows())
        return fail();
    // The factorisation and the solution keep their storage from one call
    // to the next on this thread (the decimation solves millions).
    thread_local Eigen::PartialPivLU<Matrix> lu;
    thread_local Vector solved;
    lu.compute(A);
    if (!(std::fabs(lu.determinant()) >= 1e-12))
        return fail();
    solved = lu.solve(b);
    x = -solved;
    if (error != nullptr)
        *error = c - b.dot(solved);
    return true;
}

void Quadric::write(Core::Serializer& serializer) const {
    serializer.writeInt32(static_cast<std::int32_t>(A.rows()));
    serializer.writeInt32(static_cast<std::int32_t>(A.cols()));
    for (Eigen::Index i = 0; i < A.size(); ++i)
        serializer.writeDouble(A.data()[i]);
    serializer.writeInt32(static_cast<std::int32_t>(b.size()));
    for (Eigen::Index i = 0; i < b.size(); ++i)
        serializer.writeDouble(b(i));
    serializer.writeDouble(c);
}

void readQuadricDoubles(Core::Serializer& serializer, std::uint64_t count, std::vector<double>& out) {
    constexpr std::uint64_t chunk = 4096;
    out.clear();
    while (out.size() < count) {
        const std::uint64_t next = std::min<std::uint64_t>(chunk, count - out.size());
        const std::size_t start = out.size();
        out.resize(start + next);
        for (std::size_t i = start; i < out.size(); ++i)
            serializer.readDouble(out[i]);
    }
}

void Quadric::read(Core::Serializer& serializer) {
    std::int32_t rows = 0;
    std::int32_t cols = 0;
    serializer.readInt32(rows).readInt32(cols);
    if (rows < 0 || cols != rows)
        throw ExceptionPolygonal("invalid quadric", "", "", 0);
    std::vector<double> coefficients;
    readQuadricDoubles(serializer, static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(cols),
                       coefficients);
    std::int32_t length = 0;
    serializer.readInt32(length);
    if (length != 0 && length != rows)
        throw ExceptionPolygonal("invalid quadric", "", "", 0);
    std::vector<double> vector;
    readQuadricDoubles(serializer, static_cast<std::uint64_t>(length), vector);
    double constant = 0;
    serializer.readDouble(constant);
    A = Eigen::Map<const Matrix>(coefficients.data(), rows, cols);
    b = Eigen::Map<const Vector>(vector.data(), length);
    c = constant;
}

} // namespace Ormel::Polygonal
