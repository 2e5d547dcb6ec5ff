#pragma once
// The compact quadric forms kept per wedge of polygon corners:
// - QuadricMemOpt: the matrix of a dense quadric whose attribute block is a
//   multiple of the identity: the symmetric 3 by 3 geometric block, one
//   coupling row per attribute dimension and that multiple (7 + 3k doubles
//   instead of (3 + k)²);
// - AttributeQuadric: a weight, that matrix, and b and c in full; it counts
//   as set once b is not empty.

#include "Polygonal/Attributes/Quadrics/Quadric.h"

#include <array>
#include <vector>

namespace Ormel::Polygonal {

class QuadricMemOpt {
public:
    // The zero value: no gradients, alpha 0.
    QuadricMemOpt() = default;
    // From the dense quadric's matrix (size at least 3): the geometric block,
    // the rows 3.. as gradients, alpha = A(3,3) (1.0 without attributes).
    explicit QuadricMemOpt(const Quadric& quadric);

    // Alpha times the identity, the geometric block and the gradient rows
    // and columns: size 3 + gradient count.
    Quadric::Matrix toMatrix() const;
    // ExceptionPolygonal "incompatible matrices" for another gradient count
    // (nothing changed).
    QuadricMemOpt& operator+=(const QuadricMemOpt& other);
    void scale(double factor);
    void zero();
    bool operator==(const QuadricMemOpt& other) const;

    // The six entries, alpha, the gradient count, the gradients.
    void write(Core::Serializer& serializer) const;
    void read(Core::Serializer& serializer);

    double a11 = 0, a12 = 0, a13 = 0, a22 = 0, a23 = 0, a33 = 0;
    std::vector<std::array<double, 3>> gradients;
    double alpha = 0;
};

class AttributeQuadric {
public:
    // Weight 1, zero matrix, no vector, constant 0: the start of a sum.
    AttributeQuadric() = default;
    AttributeQuadric(const Quadric& quadric, double weight);

    bool hasVector() const { return !b.empty(); }
    std::size_t gradientCount() const { return A.gradients.size(); }
    AttributeQuadric scaled(double factor) const;
    // A set operand alone gives itself; two set ones sum matrix, vector,
    // constant and weight ("incompatible matrices" when their gradient
    // counts or vector lengths differ).
    AttributeQuadric operator+(const AttributeQuadric& other) const;
    // In place; an unset value becomes a copy of the other.
    AttributeQuadric& operator+=(const AttributeQuadric& other);
    bool operator==(const AttributeQuadric& other) const;
    // The dense matrix, the vector and the constant.
    Quadric toQuadric() const;

    // The compact matrix, the length of b (int32), b, c; the weight is not
    // stored (reading keeps it).
    void write(Core::Serializer& serializer) const;
    // ExceptionPolygonal "invalid quadric" for a vector length that is
    // neither 0 nor 3 + the gradient count.
    void read(Core::Serializer& serializer);

    double weight = 1.0;
    QuadricMemOpt A;
    std::vector<double> b;
    double c = 0;
};

} // namespace Ormel::Polygonal
