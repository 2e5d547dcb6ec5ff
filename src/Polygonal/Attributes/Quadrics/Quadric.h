#pragma once
// The dense quadric error metric Q(v) = vᵀ·A·v + 2·bᵀ·v + c over a position
// optionally extended by attribute values (3 + k dimensions). The plane
// quadric measures the squared distance to a plane; sums of them are
// minimised by the quadric decimation.

#include <Eigen/Core>

#include <cstdint>
#include <vector>

namespace Ormel::Core {
class Serializer;
} // namespace Ormel::Core

namespace Ormel::Geom {
struct Point3;
} // namespace Ormel::Geom

namespace Ormel::Polygonal {

class Quadric {
public:
    using Matrix = Eigen::MatrixXd;
    using Vector = Eigen::VectorXd;

    // Empty matrix, empty vector, constant 0.
    Quadric() = default;
    // The squared distance to the plane through p with unit normal n:
    // A = n·nᵀ, b = d·n, c = d² with d = -(n·p).
    Quadric(const Geom::Point3& p, const Geom::Point3& n);
    Quadric(const Matrix& a, const Vector& b, double c) : A(a), b(b), c(c) {}
    Quadric(Matrix&& a, Vector&& b, double c) : A(std::move(a)), b(std::move(b)), c(c) {}

    Quadric operator*(double s) const;
    Quadric& operator*=(double s);
    // Constants within 1e-12; b and A equal element by element (same sizes;
    // a NaN is unequal).
    bool operator==(const Quadric& other) const;
    bool operator!=(const Quadric& other) const { return !(*this == other); }

    bool isValid() const { return A.rows() * A.cols() > 0; }
    // vᵀ·A·v + 2·(b·v) + c; c for an empty v.
    double evaluate(const Vector& v) const;
    // x = -A⁻¹·b by LU with partial pivoting and error = Q(x); false (x
    // emptied, error -1) for an empty matrix or |det A| < 1e-12.
    bool findOptimum(Vector& x, double* error = nullptr) const;

    // rows, cols (int32), the coefficients in storage order, the length of b
    // (int32), its elements, c.
    void write(Core::Serializer& serializer) const;
    // ExceptionPolygonal "invalid quadric" for a form that cannot be one
    // (negative or unequal counts, b neither empty nor of the matrix's
    // size); coefficients are read before anything is sized, so a damaged
    // count fails when the stream runs dry.
    void read(Core::Serializer& serializer);

    Matrix A;
    Vector b;
    double c = 0;
};

// Reads `count` doubles in bounded chunks: memory grows with what the stream
// delivers, not with a count read from it.
void readQuadricDoubles(Core::Serializer& serializer, std::uint64_t count, std::vector<double>& out);

} // namespace Ormel::Polygonal
