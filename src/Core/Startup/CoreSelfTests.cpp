#include "Core/Startup/CoreSelfTests.h"

#include "Core/Threads/Parallel.h"
#include "Core/System/ThreadServices.h"

#include <atomic>

namespace Ormel::Core {

namespace {

class ConstantTest : public UnitTestCase {
public:
    ConstantTest(const char* name, const char* description, int64_t position, bool result)
        : UnitTestCase("Core", name, description, position), result_(result) {}
    bool run() override { return result_; }

private:
    bool result_;
};

// No job waits explicitly: each group waits in its destructor, which is what
// shows that nested waits never deadlock, whatever the number of workers.
class ParallelJobRecursiveTest : public UnitTestCase {
public:
    static constexpr int WIDTH = 30;

    ParallelJobRecursiveTest()
        : UnitTestCase("Core", "ParallelJobRecursive", "Test parallel jobs pool recursively", 2) {}

    bool run() override {
        std::atomic<int> leaves{0};
        {
            Parallel outer;
            for (int i = 0; i < WIDTH; ++i) {
                outer.run([&leaves] {
                    Parallel middle;
                    for (int j = 0; j < WIDTH; ++j) {
                        middle.run([&leaves] {
                            Parallel inner;
                            for (int k = 0; k < WIDTH; ++k) {
                                inner.run([&leaves] {
                                    sleep(1);
                                    leaves.fetch_add(1);
                                });
                            }
                        });
                    }
                });
            }
        }
        return leaves.load() == WIDTH * WIDTH * WIDTH;
    }
};

} // namespace

const std::vector<UnitTestCase*>& getCoreSelfTests() {
    static const auto* const tests = new std::vector<UnitTestCase*>{
        new ConstantTest("OK", "This test cases always returns true", 0, true),
        new ConstantTest("KO", "This test cases always returns false", 1, false),
        new ParallelJobRecursiveTest(),
    };
    return *tests;
}

} // namespace Ormel::Core
