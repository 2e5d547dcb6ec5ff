#include "Core/Utilities/Date.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "Core/Exception.h"
#include "Core/Persistence/Serializer.h"

namespace Ormel::Core {

namespace detail {

void getDateTime(std::time_t when, int& year, int& month, int& day, int* hour, int* minute, int* second,
                 int* weekday, bool local) {
    // The reentrant conversions keep their result in our own buffer, so any
    // thread may call this at any time.
    std::tm parts{};
    if (local) {
        localtime_r(&when, &parts);
    } else {
        gmtime_r(&when, &parts);
    }
    year = parts.tm_year + 1900;
    month = parts.tm_mon + 1;
    day = parts.tm_mday;
    if (hour) {
        *hour = parts.tm_hour;
    }
    if (minute) {
        *minute = parts.tm_min;
    }
    if (second) {
        *second = parts.tm_sec;
    }
    if (weekday) {
        *weekday = parts.tm_wday;
    }
}

std::string getDateTimeString(std::time_t when, bool local) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    getDateTime(when, year, month, day, &hour, &minute, &second, nullptr, local);
    char text[80];
    std::snprintf(text, sizeof(text), "%d-%d-%d %d:%d:%d", year, month, day, hour, minute, second);
    return text;
}

} // namespace detail

void getDateTime(int& year, int& month, int& day, int* hour, int* minute, int* second, int* weekday,
                 bool local) {
    detail::getDateTime(std::time(nullptr), year, month, day, hour, minute, second, weekday, local);
}

std::string getDateTimeString(bool local) {
    return detail::getDateTimeString(std::time(nullptr), local);
}

namespace {

// One "%d" conversion: leading white space, an optional sign, then digits.
// Answers false, leaving value and position alone, when no number can be read
// or it does not fit.
bool readInteger(const std::string& text, size_t& position, int32_t& value) {
    size_t at = position;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    const char* first = text.data() + at;
    const char* last = text.data() + text.size();
    int64_t magnitude = 0;
    auto [end, error] = std::from_chars(first, last, magnitude);
    if (error != std::errc() || end == first) {
        return false;
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue < INT32_MIN || signedValue > INT32_MAX) {
        return false;
    }
    value = static_cast<int32_t>(signedValue);
    position = static_cast<size_t>(end - text.data());
    return true;
}

} // namespace

void Date::today() {
    int y = 0, m = 0, d = 0;
    getDateTime(y, m, d, nullptr, nullptr, nullptr, nullptr, true);
    year = y;
    month = m;
    day = d;
}

std::string Date::toString() const {
    if (!isValid()) {
        return std::string();
    }
    char text[48];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d", year, month, day);
    return text;
}

bool Date::parse(const std::string& text) {
    if (text.empty()) {
        year = month = day = -1;
        return true;
    }
    int32_t fields[3] = {-1, -1, -1};
    size_t position = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (position >= text.size() || text[position] != '-') {
                break;
            }
            ++position;
        }
        if (!readInteger(text, position, fields[i])) {
            break;
        }
    }
    const int32_t y = fields[0], m = fields[1], d = fields[2];
    if (y < 0 || m < 1 || d < 1 || m > 12 || d > 31) {
        return false;
    }
    year = y;
    month = m;
    day = d;
    return true;
}

void Date::setFromString(const std::string& text) {
    if (!parse(text)) {
        throw ExceptionCore("invalid date format", "", "", 0);
    }
}

bool Date::operator<(const Date& other) const {
    if (year != other.year) {
        return year < other.year;
    }
    if (month != other.month) {
        return month < other.month;
    }
    return day < other.day;
}

void Date::write(Serializer& serializer) const {
    serializer.writeInt32(year).writeInt32(month).writeInt32(day);
}

void Date::read(Serializer& serializer) {
    serializer.readInt32(year).readInt32(month).readInt32(day);
}

} // namespace Ormel::Core
