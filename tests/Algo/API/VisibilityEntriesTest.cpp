// The visibility entries of the algo module: they run the view module's
// operations through the hook table, answer "Not yet implemented" while a
// hook is empty, hand the converted arguments through and refuse an unknown
// SmartHiddenType before the operation runs.

#include "../AlgoTestSupport.h"
#include "ErrorMessages.h"

#include "Algo/API/VisibilityHooks.h"
#include "Core/CoreI/Exception.h"
#include "Glue/AlgoI.h"

#include <string>
#include <vector>

namespace Ormel::Algo {
namespace {

using Tests::messageOf;

// What the fake operations saw.
struct VisibilityHookCall {
    VisibilityOccurrenceIds occurrences;
    std::int32_t level = -1;
    VisibilityPoints positions;
    SmartHiddenType mode = SmartHiddenType::All;
    int calls = 0;
};
VisibilityHookCall visibilityHookSeen;

std::vector<bool> fakeHiddenRemovalViewPoints(const VisibilityOccurrenceIds& occurrences, std::int32_t level,
                                              const VisibilityPoints& cameraPositions, const VisibilityPoints&,
                                              const VisibilityPoints&, std::int32_t, double, bool, std::int32_t) {
    visibilityHookSeen.occurrences = occurrences;
    visibilityHookSeen.level = level;
    visibilityHookSeen.positions = cameraPositions;
    ++visibilityHookSeen.calls;
    return {true, false, true};
}

void fakeSmartHiddenSelection(const VisibilityOccurrenceIds&, double, double, std::int32_t, SmartHiddenType mode,
                              bool) {
    visibilityHookSeen.mode = mode;
    ++visibilityHookSeen.calls;
}

// Empty hooks during the test, the process's table put back afterwards.
class VisibilityEntries : public Testing::AlgoSession {
protected:
    void SetUp() override {
        AlgoSession::SetUp();
        saved_ = visibilityHooks();
        visibilityHooks() = VisibilityHooks();
        visibilityHookSeen = VisibilityHookCall();
    }
    void TearDown() override {
        visibilityHooks() = saved_;
        AlgoSession::TearDown();
    }

private:
    VisibilityHooks saved_;
};

TEST_F(VisibilityEntries, EmptyHookAnswersNotYetImplemented) {
    const CoreI::List<std::uint32_t> none;
    EXPECT_EQ(messageOf<CoreI::Exception>([&] { AlgoI::hiddenRemoval(none, 0, 64, 1, 90, false, 1); }),
              "Not yet implemented");
    EXPECT_EQ(messageOf<CoreI::Exception>([&] { AlgoI::getHiddenOccurrences(none, 64, 1, 90, false); }),
              "Not yet implemented");
    EXPECT_EQ(messageOf<CoreI::Exception>([&] { AlgoI::smartHiddenSelection(none, 100, 1, 64, 0, false); }),
              "Not yet implemented");
}

TEST_F(VisibilityEntries, ArgumentsReachTheHookAndItsFlagsComeBack) {
    visibilityHooks().hiddenRemovalViewPoints = &fakeHiddenRemovalViewPoints;
    const CoreI::List<std::uint32_t> ids{7, 3};
    const GeomI::Point3List positions{GeomI::Point3{1, 2, 3}, GeomI::Point3{-4, 5, 6.5}};
    const GeomI::Point3List directions{GeomI::Point3{0, 0, 1}, GeomI::Point3{0, 0, -1}};
    const GeomI::Point3List ups{GeomI::Point3{0, 1, 0}, GeomI::Point3{0, 1, 0}};
    const CoreI::List<bool> viewed = AlgoI::hiddenRemovalViewPoints(ids, 2, positions, directions, ups, 64, 90,
                                                                    false, 1);
    ASSERT_EQ(viewed.size(), 3u);
    EXPECT_TRUE(viewed[0]);
    EXPECT_FALSE(viewed[1]);
    EXPECT_TRUE(viewed[2]);
    EXPECT_EQ(visibilityHookSeen.occurrences, (VisibilityOccurrenceIds{7, 3}));
    EXPECT_EQ(visibilityHookSeen.level, 2);
    ASSERT_EQ(visibilityHookSeen.positions.size(), 2u);
    EXPECT_EQ(visibilityHookSeen.positions[1].x, -4);
    EXPECT_EQ(visibilityHookSeen.positions[1].z, 6.5);
}

TEST_F(VisibilityEntries, UnknownSmartHiddenTypeNeverReachesTheOperation) {
    visibilityHooks().smartHiddenSelection = &fakeSmartHiddenSelection;
    const CoreI::List<std::uint32_t> none;
    AlgoI::smartHiddenSelection(none, 100, 1, 64, 2, false);
    EXPECT_EQ(visibilityHookSeen.mode, SmartHiddenType::OnlyInners);
    for (const bool recording : {true, false}) {
        Core::configureInterfaceLogger(recording, recording, true);
        EXPECT_EQ(messageOf<CoreI::Exception>([&] { AlgoI::smartHiddenSelection(none, 100, 1, 64, 3, false); }),
                  "invalid value 3 for enum type Algo.SmartHiddenType")
            << recording;
    }
    Core::configureInterfaceLogger(true, true, true);
    EXPECT_EQ(visibilityHookSeen.calls, 1);
}

} // namespace
} // namespace Ormel::Algo
