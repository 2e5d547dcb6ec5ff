#include "Polygonal/Module/SelfTests.h"

#include "Geom/Point3.h"
#include "Polygonal/Attributes/Quadrics/AttributeQuadric.h"

namespace Ormel::Polygonal {

namespace {

// The conversions between the dense and the memory-saving quadric forms:
// a plane quadric survives the weighted value exactly, and a 6 by 6 matrix
// whose attribute block is a multiple of the identity survives the compact
// matrix exactly.
class QuadricMemOptConversionTest : public Core::UnitTestCase {
public:
    QuadricMemOptConversionTest()
        : UnitTestCase("Polygonal", "QuadricMemOptConversion",
                       "Tests if conversion between Quadric and QuadricMemOpt works", 0) {}

    bool run() override {
        const Geom::Point3 p(1, 2, 3);
        const Quadric q1(p, p.normalized());
        const AttributeQuadric weighted(q1, 1.0);
        const Quadric q2(weighted.A.toMatrix(),
                         Eigen::Map<const Quadric::Vector>(weighted.b.data(),
                                                           static_cast<Eigen::Index>(weighted.b.size())),
                         weighted.c);
        if (q1 != q2)
            return false;

        Quadric::Matrix m = Quadric::Matrix::Identity(6, 6) * 5.0;
        m.topLeftCorner(3, 3) = q1.A;
        double coupling = 1;
        for (Eigen::Index row = 3; row < 6; ++row)
            for (Eigen::Index col = 0; col < 3; ++col) {
                m(row, col) = coupling;
                m(col, row) = coupling;
                coupling += 1;
            }
        const Quadric dense(m, Quadric::Vector::Zero(6), 0);
        return QuadricMemOpt(dense).toMatrix() == m;
    }
};

} // namespace

std::vector<std::unique_ptr<Core::UnitTestCase>> makeSelfTests() {
    std::vector<std::unique_ptr<Core::UnitTestCase>> tests;
    tests.push_back(std::make_unique<QuadricMemOptConversionTest>());
    return tests;
}

} // namespace Ormel::Polygonal
