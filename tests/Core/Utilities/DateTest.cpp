#include "Core/Utilities/Date.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "Core/Exception.h"

namespace Ormel::Core {
namespace {

struct Split {
    int year, month, day, hour, minute, second, weekday;
};

Split splitUtc(std::time_t when) {
    Split s{};
    detail::getDateTime(when, s.year, s.month, s.day, &s.hour, &s.minute, &s.second, &s.weekday, false);
    return s;
}

TEST(DateClock, SplitsKnownInstantsInUtc) {
    struct Case {
        std::time_t when;
        Split expected;
        const char* text;
    };
    const Case cases[] = {
        {0, {1970, 1, 1, 0, 0, 0, 4}, "1970-1-1 0:0:0"},
        {1593853503, {2020, 7, 4, 9, 5, 3, 6}, "2020-7-4 9:5:3"},
        {1609459199, {2020, 12, 31, 23, 59, 59, 4}, "2020-12-31 23:59:59"},
        {1582934400, {2020, 2, 29, 0, 0, 0, 6}, "2020-2-29 0:0:0"},
        {1700000000, {2023, 11, 14, 22, 13, 20, 2}, "2023-11-14 22:13:20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Split s = splitUtc(c.when);
        EXPECT_EQ(s.year, c.expected.year);
        EXPECT_EQ(s.month, c.expected.month);
        EXPECT_EQ(s.day, c.expected.day);
        EXPECT_EQ(s.hour, c.expected.hour);
        EXPECT_EQ(s.minute, c.expected.minute);
        EXPECT_EQ(s.second, c.expected.second);
        EXPECT_EQ(s.weekday, c.expected.weekday);
        EXPECT_EQ(detail::getDateTimeString(c.when, false), c.text);
    }
}

TEST(DateClock, OptionalOutputsMayBeOmitted) {
    int year = 0, month = 0, day = 0, second = -1;
    detail::getDateTime(1593853503, year, month, day, nullptr, nullptr, &second, nullptr, false);
    EXPECT_EQ(year, 2020);
    EXPECT_EQ(month, 7);
    EXPECT_EQ(day, 4);
    EXPECT_EQ(second, 3);

    getDateTime(year, month, day);
    EXPECT_GE(year, 2020);
    EXPECT_GE(month, 1);
    EXPECT_LE(month, 12);
}

// The clock functions read the current time: their answer must be that of an
// instant between two readings of the system clock, in the requested zone.
TEST(DateClock, CurrentTimeMatchesTheSystemClockInBothZones) {
    for (bool local : {false, true}) {
        SCOPED_TRACE(local ? "local" : "utc");
        const std::time_t before = std::time(nullptr);
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, weekday = 0;
        getDateTime(year, month, day, &hour, &minute, &second, &weekday, local);
        const std::string text = getDateTimeString(local);
        const std::time_t after = std::time(nullptr);

        bool splitMatches = false, textMatches = false;
        for (std::time_t t = before; t <= after; ++t) {
            Split s{};
            detail::getDateTime(t, s.year, s.month, s.day, &s.hour, &s.minute, &s.second, &s.weekday, local);
            splitMatches |= s.year == year && s.month == month && s.day == day && s.hour == hour &&
                            s.minute == minute && s.second == second && s.weekday == weekday;
            textMatches |= detail::getDateTimeString(t, local) == text;
        }
        EXPECT_TRUE(splitMatches);
        EXPECT_TRUE(textMatches) << text;
    }
}

// Threads converting different instants at once must each get their own
// instant back, whatever zone the others ask for.
TEST(DateClock, ConcurrentConversionsDoNotShareResults) {
    constexpr int threadCount = 4;
    constexpr int rounds = 5000;
    std::vector<std::time_t> instants;
    std::vector<Split> expectedUtc, expectedLocal;
    for (int i = 0; i < threadCount; ++i) {
        const std::time_t when = 86400 * (1000 + 3571 * i) + 3600 * i + 61 * i;
        instants.push_back(when);
        expectedUtc.push_back(splitUtc(when));
        Split s{};
        detail::getDateTime(when, s.year, s.month, s.day, &s.hour, &s.minute, &s.second, &s.weekday, true);
        expectedLocal.push_back(s);
    }
    std::vector<int> failures(threadCount, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([&, i] {
            for (int r = 0; r < rounds; ++r) {
                const bool local = (r + i) % 2 == 0;
                const Split& e = local ? expectedLocal[i] : expectedUtc[i];
                Split s{};
                detail::getDateTime(instants[i], s.year, s.month, s.day, &s.hour, &s.minute, &s.second,
                                    &s.weekday, local);
                if (s.year != e.year || s.month != e.month || s.day != e.day || s.hour != e.hour ||
                    s.minute != e.minute || s.second != e.second) {
                    ++failures[i];
                }
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    for (int i = 0; i < threadCount; ++i) {
        EXPECT_EQ(failures[i], 0) << "thread " << i;
    }
}

TEST(Date, DefaultIsUnsetAndValidityHasNoUpperLimits) {
    const Date unset;
    EXPECT_EQ(unset.year, -1);
    EXPECT_EQ(unset.month, -1);
    EXPECT_EQ(unset.day, -1);
    EXPECT_FALSE(unset.isValid());

    struct Case {
        Date date;
        bool valid;
    };
    const Case cases[] = {
        {Date(0, 1, 1), true},     {Date(2021, 13, 40), true}, {Date(-1, 1, 1), false},
        {Date(2020, 0, 5), false}, {Date(2020, 5, 0), false},  {Date(2020, -1, -1), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.date.isValid(), c.valid) << c.date.year << "-" << c.date.month << "-" << c.date.day;
    }
}

TEST(Date, ToStringPadsValidDatesOnly) {
    EXPECT_EQ(Date(2020, 2, 5).toString(), "2020-02-05");
    EXPECT_EQ(Date(7, 1, 1).toString(), "0007-01-01");
    EXPECT_EQ(Date(12345, 11, 30).toString(), "12345-11-30");
    EXPECT_EQ(Date().toString(), "");
    EXPECT_EQ(Date(2020, 0, 5).toString(), "");
}

TEST(Date, ParseAcceptsAndRejects) {
    struct Case {
        const char* text;
        bool accepted;
        int year, month, day;
    };
    const Case cases[] = {
        {"2021-02-30", true, 2021, 2, 30},
        {"2021-1-5", true, 2021, 1, 5},
        {"  2021-12-31", true, 2021, 12, 31},
        {"2021-12-31 10:00", true, 2021, 12, 31},
        {"2021-12-31xyz", true, 2021, 12, 31},
        {"0-1-1", true, 0, 1, 1},
        {"+2021-+3-+4", true, 2021, 3, 4},
        {"2021- 3- 4", true, 2021, 3, 4},
        {"2021-13-01", false, 0, 0, 0},
        {"2021-00-10", false, 0, 0, 0},
        {"2021-5", false, 0, 0, 0},
        {"2021-5-32", false, 0, 0, 0},
        {"2021-5-0", false, 0, 0, 0},
        {"-5-5-5", false, 0, 0, 0},
        {"2021 -5-5", false, 0, 0, 0},
        {"2021/05/05", false, 0, 0, 0},
        {"99999999999-1-1", false, 0, 0, 0},
        {"abc", false, 0, 0, 0},
        {" ", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Date date(1999, 9, 9);
        EXPECT_EQ(date.parse(c.text), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(date.year, c.year);
            EXPECT_EQ(date.month, c.month);
            EXPECT_EQ(date.day, c.day);
        } else {
            // A refused text leaves the date as it was.
            EXPECT_EQ(date.year, 1999);
            EXPECT_EQ(date.month, 9);
            EXPECT_EQ(date.day, 9);
        }
    }

    Date date(2020, 1, 1);
    EXPECT_TRUE(date.parse(""));
    EXPECT_FALSE(date.isValid());
    EXPECT_EQ(date.year, -1);
    EXPECT_EQ(date.month, -1);
    EXPECT_EQ(date.day, -1);
}

TEST(Date, SetFromStringThrowsOnRefusalAndKeepsTheDate) {
    Date date(2020, 3, 4);
    try {
        date.setFromString("2021-13-01");
        FAIL() << "no exception";
    } catch (const ExceptionCore& e) {
        EXPECT_EQ(e.getMessage(), "invalid date format");
        EXPECT_EQ(e.getClassName(), "ExceptionCore");
    }
    EXPECT_EQ(date.toString(), "2020-03-04");

    date.setFromString("2022-10-09");
    EXPECT_EQ(date.toString(), "2022-10-09");
}

TEST(Date, OrdersByYearThenMonthThenDay) {
    struct Case {
        Date a, b;
        bool less;
    };
    const Case cases[] = {
        {Date(2020, 12, 31), Date(2021, 1, 1), true}, {Date(2021, 1, 1), Date(2020, 12, 31), false},
        {Date(2021, 1, 31), Date(2021, 2, 1), true},  {Date(2021, 2, 1), Date(2021, 2, 2), true},
        {Date(2021, 2, 2), Date(2021, 2, 2), false},  {Date(), Date(0, 1, 1), true},
        {Date(2021, 3, 1), Date(2021, 2, 28), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a < c.b, c.less) << c.a.toString() << " < " << c.b.toString();
    }
}

TEST(Date, TodayIsTheLocalDate) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        int y0 = 0, m0 = 0, d0 = 0, y1 = 0, m1 = 0, d1 = 0;
        getDateTime(y0, m0, d0, nullptr, nullptr, nullptr, nullptr, true);
        Date date;
        date.today();
        getDateTime(y1, m1, d1, nullptr, nullptr, nullptr, nullptr, true);
        if (y0 != y1 || m0 != m1 || d0 != d1) {
            continue; // midnight passed meanwhile
        }
        EXPECT_EQ(date.year, y0);
        EXPECT_EQ(date.month, m0);
        EXPECT_EQ(date.day, d0);
        EXPECT_TRUE(date.isValid());
        return;
    }
    FAIL() << "the date kept changing";
}

} // namespace
} // namespace Ormel::Core
