#pragma once
// Elapsed time from the monotonic clock: a counter frequency and one reading.
// Wall-clock changes do not affect it.

#include <cstdint>

namespace Ormel::Core {

class Timer {
public:
    Timer() = default;
    // A timer holding the given frequency (ticks per second) and reading.
    Timer(int64_t frequency, int64_t reading) : frequency_(frequency), reading_(reading) {}

    // Reads the frequency and the counter.
    void start();
    // Reads the counter again; the frequency stays.
    void update();
    // The reading in milliseconds (counter * 1000 / frequency, without
    // overflow); 0 for a timer never started.
    int64_t milliseconds() const;
    // later's milliseconds minus this timer's, each cut to 32 bits first: right
    // for spans below 2^31 ms, negative when `later` was read earlier.
    int32_t elapsedMilliseconds(const Timer& later) const;

private:
    int64_t frequency_ = 0;
    int64_t reading_ = 0;
};

} // namespace Ormel::Core
