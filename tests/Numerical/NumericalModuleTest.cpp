#include "Core/OrmelCore.h"
#include "Numerical/ExceptionNumerical.h"
#include "Numerical/OrmelNumerical.h"
#include "Numerical/SolverStatus.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace Ormel;
using namespace Ormel::Numerical;

TEST(NumericalModuleTest, OneObjectFromEveryThreadAndNotAddedToTheCore) {
    std::vector<OrmelNumerical*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = OrmelNumerical::instance(); });
    for (std::thread& thread : threads)
        thread.join();
    OrmelNumerical* module = OrmelNumerical::instance();
    for (OrmelNumerical* got : seen)
        EXPECT_EQ(got, module);
    EXPECT_EQ(module->getModuleName(), "Numerical");
    EXPECT_EQ(module->getOwnerName(), "Numerical");
    EXPECT_TRUE(module->getUnitTests().empty());
    EXPECT_EQ(Core::OrmelCore::instance()->findModule("Numerical"), nullptr);
}

struct StatusCase {
    int status;
    const char* className;
};

TEST(NumericalModuleTest, SolverStatusSelectsTheExceptionClass) {
    EXPECT_NO_THROW(checkSolverStatus(0, "SuperLU Solve failed"));
    const StatusCase cases[] = {
        {1, "ExceptionNumericalIssue"},
        {2, "ExceptionNoConvergence"},
        {3, "ExceptionInvalidInput"},
        // A code the library might add later is still a failure.
        {9, "ExceptionNumericalIssue"},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.status);
        try {
            checkSolverStatus(c.status, "SparseQR Solve failed");
            ADD_FAILURE() << "no exception";
        } catch (const ExceptionNumerical& e) {
            EXPECT_EQ(e.getClassName(), c.className);
            EXPECT_EQ(e.getMessage(), "SparseQR Solve failed");
            EXPECT_EQ(e.getContext1(), "");
            EXPECT_EQ(e.getContext2(), "");
            EXPECT_EQ(e.getLine(), 0);
        }
    }
}
