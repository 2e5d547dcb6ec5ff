#pragma once
// The engine's one source of uniform pseudo-random numbers, over the C
// library's generator. Here rand() ranges to RAND_MAX (2^31 - 1), so values are
// scaled by RAND_MAX, never by a hard-coded 32767.

#include <ctime>

namespace Ormel::Core {

// Uniform in [a, b], both ends included: r / RAND_MAX * (b - a) + a for the
// generator's next value r. The first call of the process seeds the generator
// (randomSeed of the local date and time). Safe from any thread.
double randomInRange(double a, double b);

// The same helper under the names other modules know it by.
inline double randomRange(double a, double b) {
    return randomInRange(a, b);
}
inline double randomDouble(double min, double max) {
    return randomInRange(min, max);
}

// Seed for a local date and time: the sum of the year in full, the month
// (1 to 12), the day of the month, the hour, the minute and the second.
unsigned int randomSeed(const std::tm& local);

} // namespace Ormel::Core
