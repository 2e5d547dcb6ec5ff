#include "Polygonal/Module/SelfTests.h"

#include "Core/Exception.h"

namespace Ormel::Polygonal {

namespace {

// Checks the conversions between the full and the memory-saving quadric
// forms of the decimation; its body comes with those quadrics.
class QuadricMemOptConversionTest : public Core::UnitTestCase {
public:
    QuadricMemOptConversionTest()
        : UnitTestCase("Polygonal", "QuadricMemOptConversion",
                       "Tests if conversion between Quadric and QuadricMemOpt works", 0) {}

    bool run() override { throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0); }
};

} // namespace

std::vector<std::unique_ptr<Core::UnitTestCase>> makeSelfTests() {
    std::vector<std::unique_ptr<Core::UnitTestCase>> tests;
    tests.push_back(std::make_unique<QuadricMemOptConversionTest>());
    return tests;
}

} // namespace Ormel::Polygonal
