// The CAD module's settings and the per-thread precision: scopes apply a
// model's precision to one thread only, nest, and leave nothing behind; the
// precision setting refuses what is not a positive length.

#include "CADTestSupport.h"

#include "CAD/ExceptionCAD.h"
#include "CAD/Topology/Model.h"
#include "Core/Threads/Parallel.h"
#include "Core/Entities/PropertyHandle.h"
#include "ErrorMessages.h"

#include <atomic>
#include <thread>

namespace Ormel::CAD {
namespace {

using Testing::CADSession;

class Precision : public CADSession {
protected:
    Core::PropertyHandle setting(const std::string& name) {
        std::vector<Core::PropertyHandle> handles;
        module->listProperties(handles);
        for (const Core::PropertyHandle& handle : handles)
            if (handle.getName() == name)
                return handle;
        ADD_FAILURE() << "no setting " << name;
        return handles.front();
    }

    // What getPrecision answers on a thread of its own.
    static double precisionOnAnotherThread() {
        double seen = 0;
        std::thread([&seen] { seen = OrmelCAD::getPrecision(); }).join();
        return seen;
    }
};

TEST_F(Precision, SettingsAreListedInOrderWithTheirDefaultTexts) {
    std::vector<Core::PropertyHandle> handles;
    module->listProperties(handles);
    std::vector<std::string> names;
    for (const Core::PropertyHandle& handle : handles)
        names.push_back(handle.getName() + "=" + handle.getValueAsString());
    ASSERT_GE(names.size(), 4u);
    const std::vector<std::string> lastFour(names.end() - 4, names.end());
    EXPECT_EQ(lastFour, (std::vector<std::string>{"UnitLength=0.020000", "TangencyAngle=10.000000",
                                                  "CurvatureThreshold=0.020000", "CurvatureRatio=0.500000"}));
    EXPECT_NEAR(module->getTangencyAngle(), 0.174533, 1e-6);
}

TEST_F(Precision, UnitLengthRefusesWhatIsNotAPositiveLength) {
    Core::PropertyHandle unitLength = setting("UnitLength");
    const std::pair<const char*, const char*> refused[] = {
        {"0", "invalid UnitLength 0.000000: the CAD precision must be a positive length"},
        {"-1", "invalid UnitLength -1.000000: the CAD precision must be a positive length"},
        {"nan", "invalid UnitLength nan: the CAD precision must be a positive length"},
        {"inf", "invalid UnitLength inf: the CAD precision must be a positive length"},
    };
    for (const auto& [text, message] : refused) {
        EXPECT_EQ(Tests::messageOf<ExceptionCAD>([&] { unitLength.setValueAsString(text, true, false); }), message)
            << text;
        EXPECT_EQ(module->getUnitLength(), 0.02) << text;
    }
    EXPECT_TRUE(unitLength.setValueAsString("0.1", true, false));
    EXPECT_EQ(module->getUnitLength(), 0.1);
    EXPECT_EQ(OrmelCAD::getPrecision(), 0.1);
}

TEST_F(Precision, AScopeAppliesItsModelToItsOwnThreadOnly) {
    Model fine(0.001);
    Model coarse(0.5);
    EXPECT_EQ(OrmelCAD::getPrecision(), 0.02);
    {
        ModelPrecisionScope outer(&fine);
        EXPECT_EQ(OrmelCAD::getPrecision(), 0.001);
        EXPECT_EQ(precisionOnAnotherThread(), 0.02);
        {
            ModelPrecisionScope inner(&coarse);
            EXPECT_EQ(OrmelCAD::getPrecision(), 0.5);
        }
        EXPECT_EQ(OrmelCAD::getPrecision(), 0.001);
    }
    EXPECT_EQ(OrmelCAD::getPrecision(), 0.02);
    // The outermost scope left no entry: the thread follows the setting.
    module->setUnitLength(0.1);
    EXPECT_EQ(OrmelCAD::getPrecision(), 0.1);
    EXPECT_EQ(precisionOnAnotherThread(), 0.1);
}

TEST_F(Precision, ThreadsThatUsedScopesFollowLaterSettings) {
    // Many short threads, each inside a scope: their indices are recycled, and
    // no later thread may inherit a precision left behind.
    Model fine(0.001);
    std::atomic<int> wrongInside{0};
    for (int round = 0; round < 50; ++round) {
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&] {
                ModelPrecisionScope scope(&fine);
                if (OrmelCAD::getPrecision() != 0.001)
                    ++wrongInside;
            });
        for (std::thread& thread : threads)
            thread.join();
    }
    EXPECT_EQ(wrongInside.load(), 0);
    module->setUnitLength(0.1);
    std::atomic<int> wrongAfter{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            if (OrmelCAD::getPrecision() != 0.1)
                ++wrongAfter;
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrongAfter.load(), 0);
}

TEST_F(Precision, PoolWorkersSeeTheSettingAfterScopedJobs) {
    // 1,000 jobs on the worker pool, each inside a scope of a fine model;
    // afterwards every worker follows the setting again.
    Model fine(0.001);
    std::atomic<int> wrongInside{0};
    {
        Core::Parallel group;
        for (int i = 0; i < 1000; ++i)
            group.run([&] {
                ModelPrecisionScope scope(&fine);
                if (OrmelCAD::getPrecision() != 0.001)
                    ++wrongInside;
            });
        group.wait();
    }
    EXPECT_EQ(wrongInside.load(), 0);
    module->setUnitLength(0.1);
    std::atomic<int> wrongAfter{0};
    {
        Core::Parallel group;
        for (int i = 0; i < 1000; ++i)
            group.run([&] {
                if (OrmelCAD::getPrecision() != 0.1)
                    ++wrongAfter;
            });
        group.wait();
    }
    EXPECT_EQ(wrongAfter.load(), 0);
}

TEST_F(Precision, PreventDestroyHoldsCountAndLeaveTheCountAsFound) {
    Model model(0.02);
    {
        PreventDestroy first(&model);
        PreventDestroy second(&model);
        EXPECT_EQ(model.getPreventDestroyCount(), 2);
    }
    EXPECT_EQ(model.getPreventDestroyCount(), 0);
}

TEST_F(Precision, MinusOneToleranceMeansTheCurrentPrecision) {
    Model fine(0.001);
    ModelPrecisionScope scope(&fine);
    EXPECT_EQ(OrmelCAD::resolveTolerance(-1), 0.001);
    EXPECT_EQ(OrmelCAD::resolveTolerance(0.3), 0.3);
}

} // namespace
} // namespace Ormel::CAD
