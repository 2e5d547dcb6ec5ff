#pragma once
// Current date and time (local or UTC) and the calendar date stored in project
// headers.

#include <cstdint>
#include <ctime>
#include <string>

namespace Ormel::Core {

class Serializer;

// Splits the current time: year in full, month 1-12, day of the month, hour
// 0-23, minute, second, weekday 0-6 (0 is Sunday). The pointed outputs are
// optional. Safe on any thread.
void getDateTime(int& year, int& month, int& day, int* hour = nullptr, int* minute = nullptr,
                 int* second = nullptr, int* weekday = nullptr, bool local = true);

// The current time as "Y-M-D h:m:s", every number without leading zeros.
std::string getDateTimeString(bool local);

namespace detail {
// The same two operations for a given instant, so the splitting and the text
// can be checked against known times.
void getDateTime(std::time_t when, int& year, int& month, int& day, int* hour, int* minute, int* second,
                 int* weekday, bool local);
std::string getDateTimeString(std::time_t when, bool local);
} // namespace detail

// Plain calendar date; -1 in a field means unset.
class Date {
public:
    Date() = default;
    Date(int32_t year, int32_t month, int32_t day) : year(year), month(month), day(day) {}

    // Year >= 0, month >= 1, day >= 1; no calendar check.
    bool isValid() const { return year >= 0 && month >= 1 && day >= 1; }
    // Today's local date.
    void today();
    // "YYYY-MM-DD" for a valid date, otherwise empty.
    std::string toString() const;
    // Reads "Y-M-D"; an empty text unsets the date. Answers false and leaves
    // the date unchanged when a field is out of range or missing.
    bool parse(const std::string& text);
    // parse, throwing ExceptionCore "invalid date format" on refusal.
    void setFromString(const std::string& text);

    bool operator<(const Date& other) const;

    // Year, month, day as signed 32-bit integers in the stream's byte order.
    void write(Serializer& serializer) const;
    void read(Serializer& serializer);

    int32_t year = -1;
    int32_t month = -1;
    int32_t day = -1;
};

} // namespace Ormel::Core
