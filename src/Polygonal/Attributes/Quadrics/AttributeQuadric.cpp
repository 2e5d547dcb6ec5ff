#include "Polygonal/Attributes/Quadrics/AttributeQuadric.h"

#include "Core/Persistence/Serializer.h"
#include "Polygonal/ExceptionPolygonal.h"

namespace Ormel::Polygonal {

namespace {
[[noreturn]] void throwIncompatibleQuadrics() {
    throw ExceptionPolygonal("incompatible matrices", "", "", 0);
}
} // namespace

// ------------------------------------------------------------ QuadricMemOpt

QuadricMemOpt::QuadricMemOpt(const Quadric& quadric) {
    const Quadric::Matrix& m = quadric.A;
    if (m.rows() < 3 || m.cols() < 3)
        throw ExceptionPolygonal("incompatible matrices", "", "", 0);
    a11 = m(0, 0);
    a12 = m(0, 1);
    a13 = m(0, 2);
    a22 = m(1, 1);
    a23 = m(1, 2);
    a33 = m(2, 2);
    for (Eigen::Index i = 3; i < m.rows(); ++i)
        gradients.push_back({m(i, 0), m(i, 1), m(i, 2)});
    alpha = m.rows() >= 4 ? m(3, 3) : 1.0;
}

Quadric::Matrix QuadricMemOpt::toMatrix() const {
    const auto size = static_cast<Eigen::Index>(3 + gradients.size());
    Quadric::Matrix m = Quadric::Matrix::Identity(size, size) * alpha;
    const double block[3][3] = {{a11, a12, a13}, {a12, a22, a23}, {a13, a23, a33}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            m(row, col) = block[row][col];
    for (std::size_t i = 0; i < gradients.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            m(static_cast<Eigen::Index>(3 + i), k) = gradients[i][static_cast<std::size_t>(k)];
            m(k, static_cast<Eigen::Index>(3 + i)) = gradients[i][static_cast<std::size_t>(k)];
        }
    return m;
}

QuadricMemOpt& QuadricMemOpt::operator+=(const QuadricMemOpt& other) {
    if (gradients.size() != other.gradients.size())
        throwIncompatibleQuadrics();
    a11 += other.a11;
    a12 += other.a12;
    a13 += other.a13;
    a22 += other.a22;
    a23 += other.a23;
    a33 += other.a33;
    alpha += other.alpha;
    for (std::size_t i = 0; i < gradients.size(); ++i)
        for (std::size_t k = 0; k < 3; ++k)
            gradients[i][k] += other.gradients[i][k];
    return *this;
}

void QuadricMemOpt::scale(double factor) {
    for (double* entry : {&a11, &a12, &a13, &a22, &a23, &a33, &alpha})
        *entry *= factor;
    for (auto& gradient : gradients)
        for (double& value : gradient)
            value *= factor;
}

void QuadricMemOpt::zero() {
    *this = QuadricMemOpt();
}

bool QuadricMemOpt::operator==(const QuadricMemOpt& other) const {
    return a11 == other.a11 && a12 == other.a12 && a13 == other.a13 && a22 == other.a22 && a23 == other.a23 &&
           a33 == other.a33 && alpha == other.alpha && gradients == other.gradients;
}

void QuadricMemOpt::write(Core::Serializer& serializer) const {
    for (double entry : {a11, a12, a13, a22, a23, a33, alpha})
        serializer.writeDouble(entry);
    serializer.writeUInt64(gradients.size());
    for (const auto& gradient : gradients)
        for (double value : gradient)
            serializer.writeDouble(value);
}

void QuadricMemOpt::read(Core::Serializer& serializer) {
    QuadricMemOpt read;
    for (double* entry : {&read.a11, &read.a12, &read.a13, &read.a22, &read.a23, &read.a33, &read.alpha})
        serializer.readDouble(*entry);
    // Three doubles per gradient, read before anything is kept: a damaged
    // count fails when the stream runs dry.
    const std::uint64_t count = serializer.readListCount();
    if (count > UINT64_MAX / 3)
        throw ExceptionPolygonal("invalid quadric", "", "", 0);
    std::vector<double> values;
    readQuadricDoubles(serializer, count * 3, values);
    read.gradients.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < read.gradients.size(); ++i)
        for (std::size_t k = 0; k < 3; ++k)
            read.gradients[i][k] = values[i * 3 + k];
    *this = std::move(read);
}

// --------------------------------------------------------- AttributeQuadric

AttributeQuadric::AttributeQuadric(const Quadric& quadric, double weight)
    : weight(weight), A(quadric), b(quadric.b.data(), quadric.b.data() + quadric.b.size()), c(quadric.c) {}

AttributeQuadric AttributeQuadric::scaled(double factor) const {
    AttributeQuadric result = *this;
    result.weight *= factor;
    result.A.scale(factor);
    for (double& value : result.b)
        value *= factor;
    result.c *= factor;
    return result;
}

AttributeQuadric AttributeQuadric::operator+(const AttributeQuadric& other) const {
    if (!hasVector())
        return other.hasVector() ? other : AttributeQuadric();
    if (!other.hasVector())
        return *this;
    AttributeQuadric result = *this;
    result += other;
    return result;
}

AttributeQuadric& AttributeQuadric::operator+=(const AttributeQuadric& other) {
    if (!hasVector()) {
        *this = other;
        return *this;
    }
    // Both checks before anything changes.
    if (b.size() != other.b.size() || A.gradients.size() != other.A.gradients.size())
        throwIncompatibleQuadrics();
    A += other.A;
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] += other.b[i];
    c += other.c;
    weight += other.weight;
    return *this;
}

bool AttributeQuadric::operator==(const AttributeQuadric& other) const {
    return weight == other.weight && A == other.A && b == other.b && c == other.c;
}

Quadric AttributeQuadric::toQuadric() const {
    return Quadric(A.toMatrix(),
                   Eigen::Map<const Quadric::Vector>(b.data(), static_cast<Eigen::Index>(b.size())), c);
}

void AttributeQuadric::write(Core::Serializer& serializer) const {
    A.write(serializer);
    serializer.writeInt32(static_cast<std::int32_t>(b.size()));
    for (double value : b)
        serializer.writeDouble(value);
    serializer.writeDouble(c);
}

void AttributeQuadric::read(Core::Serializer& serializer) {
    QuadricMemOpt matrix;
    matrix.read(serializer);
    std::int32_t length = 0;
    serializer.readInt32(length);
    if (length != 0 && static_cast<std::size_t>(length) != 3 + matrix.gradients.size())
        throw ExceptionPolygonal("invalid quadric", "", "", 0);
    std::vector<double> vector;
    readQuadricDoubles(serializer, static_cast<std::uint64_t>(length), vector);
    double constant = 0;
    serializer.readDouble(constant);
    A = std::move(matrix);
    b = std::move(vector);
    c = constant;
}

} // namespace Ormel::Polygonal
