#include "Core/Utilities/Random.h"

#include "Core/Memory/UseCount.h"

#include <cstdlib>

namespace Ormel::Core {

namespace {

void seedFromClock() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::srand(randomSeed(local));
}

// The generator's use count: its start seeds, nothing stops it.
UseCount& randomGeneratorUsers() {
    static UseCount* const users = new UseCount(&seedFromClock, nullptr);
    return *users;
}

// Every caller is one and the same user, entered once: counting each call
// would overflow the 32-bit count and seed again after 2^31 draws.
void ensureSeeded() {
    static const bool entered = (randomGeneratorUsers().enter(), true);
    (void)entered;
}

} // namespace

unsigned int randomSeed(const std::tm& local) {
    return static_cast<unsigned int>(local.tm_year + 1900) + static_cast<unsigned int>(local.tm_mon + 1) +
           static_cast<unsigned int>(local.tm_mday) + static_cast<unsigned int>(local.tm_hour) +
           static_cast<unsigned int>(local.tm_min) + static_cast<unsigned int>(local.tm_sec);
}

double randomInRange(double a, double b) {
    ensureSeeded();
    // glibc's rand() takes its own lock, so concurrent draws are safe.
    const double r = static_cast<double>(std::rand());
    return r / static_cast<double>(RAND_MAX) * (b - a) + a;
}

} // namespace Ormel::Core
