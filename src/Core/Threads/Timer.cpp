#include "Core/Threads/Timer.h"

#include <ctime>

namespace Ormel::Core {

namespace {

constexpr int64_t nanosecondsPerSecond = 1000000000;

int64_t readCounter() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * nanosecondsPerSecond + now.tv_nsec;
}

} // namespace

void Timer::start() {
    frequency_ = nanosecondsPerSecond;
    reading_ = readCounter();
}

void Timer::update() {
    reading_ = readCounter();
}

int64_t Timer::milliseconds() const {
    if (frequency_ <= 0)
        return 0;
    // reading * 1000 would overflow after about 106 days of nanosecond counts;
    // whole seconds and the remainder are scaled apart.
    return reading_ / frequency_ * 1000 + reading_ % frequency_ * 1000 / frequency_;
}

int32_t Timer::elapsedMilliseconds(const Timer& later) const {
    const uint32_t from = static_cast<uint32_t>(milliseconds());
    const uint32_t to = static_cast<uint32_t>(later.milliseconds());
    return static_cast<int32_t>(to - from);
}

} // namespace Ormel::Core
