#include "Core/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace Ormel {
namespace {

TEST(Exception, FormatsMessageAndKeepsClassName) {
    ExceptionFile e("Invalid file path '%s'", "", "", 0, "/no/where");
    EXPECT_EQ(e.getMessage(), "Invalid file path '/no/where'");
    EXPECT_EQ(e.getClassName(), "ExceptionFile");
    EXPECT_EQ(e.getLine(), 0);
    EXPECT_TRUE(e.getContext1().empty());

    Exception root("Should not happen", "", "", 0);
    EXPECT_EQ(root.getClassName(), "Exception");
    EXPECT_EQ(root.getMessage(), "Should not happen");
}

TEST(Exception, FormatWithoutConversionsIsTheMessage) {
    ExceptionCore e("100%% sure", "", "", 0);
    EXPECT_EQ(e.getMessage(), "100% sure");
}

TEST(Exception, LongMessagesAreCutTo4095Characters) {
    std::string longText(5000, 'x');
    ExceptionCore e("%s", "", "", 0, longText.c_str());
    EXPECT_EQ(e.getMessage(), std::string(4095, 'x'));
}

TEST(Exception, CopyKeepsEveryField) {
    ExceptionSystem original("error %d", "here", "there", 12, 7);
    ExceptionSystem copy(original);
    EXPECT_EQ(copy.getMessage(), "error 7");
    EXPECT_EQ(copy.getClassName(), "ExceptionSystem");
    EXPECT_EQ(copy.getContext1(), "here");
    EXPECT_EQ(copy.getContext2(), "there");
    EXPECT_EQ(copy.getLine(), 12);
}

template <typename Thrown>
bool caughtAsCore() {
    try {
        throw Thrown("x", "", "", 0);
    } catch (const ExceptionCore&) {
        return true;
    } catch (const Exception&) {
        return false;
    }
}

TEST(Exception, HierarchySelectsCatchClauses) {
    EXPECT_TRUE(caughtAsCore<ExceptionFile>());
    EXPECT_TRUE(caughtAsCore<ExceptionConnectionClosed>());
    EXPECT_TRUE(caughtAsCore<ExceptionXml>());
    EXPECT_TRUE(caughtAsCore<Core::VisualScriptException>());
    EXPECT_FALSE(caughtAsCore<ExceptionShouldNotHappen>());
    EXPECT_FALSE(caughtAsCore<ExceptionNotYetImplemented>());
    EXPECT_FALSE(caughtAsCore<ExceptionImage>());
}

TEST(Exception, ThreadsFormatIntoTheirOwnBuffers) {
    std::string fromA, fromB;
    std::thread a([&] {
        for (int i = 0; i < 2000; ++i)
            fromA = ExceptionCore("thread %s %d", "", "", 0, "A", i).getMessage();
    });
    std::thread b([&] {
        for (int i = 0; i < 2000; ++i)
            fromB = ExceptionCore("thread %s %d", "", "", 0, "B", i).getMessage();
    });
    a.join();
    b.join();
    EXPECT_EQ(fromA, "thread A 1999");
    EXPECT_EQ(fromB, "thread B 1999");
}

} // namespace
} // namespace Ormel
