#pragma once
// Small numeric helpers shared by curves, the tessellator and the serializer.

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

namespace Ormel::Core {

// True only for a not-a-number value (infinities are numbers here).
bool isNaN(double x);

// Rounds away from zero, ignoring a fractional part below 1e-12: 2.0000000000001
// gives 2, 2.1 gives 3, -2.1 gives -3. Values beyond the 32-bit range saturate.
int ceilWithTolerance(double x);

// Truncates toward zero; values beyond the 32-bit range saturate, NaN gives 0.
int truncateToInt(double x);

// a / b rounded up, for every 32-bit a (no intermediate sum that could wrap);
// b must not be 0.
std::uint32_t ceilDiv(std::uint32_t a, std::uint32_t b);

// Index i of the interval (p[i], p[i + 1]] of the ascending sequence `p` that
// holds x, searched between `first` and `last` (negative: the last index).
// x at or below p[first] gives first, x above p[last] gives last. Sequences of
// fewer than three values always give first.
int findInterval(std::span<const double> p, double x, int first, int last);

// Inserts into the ascending `target` the values of the ascending `source`
// that lie more than `tolerance` inside its first and last values and more
// than `tolerance` from their neighbours. Both ends of the target stay.
void insertSortedWithTolerance(std::vector<double>& target, std::span<const double> source, double tolerance);

// Exchanges the two bytes of a 16-bit value in place.
template <typename T>
requires(sizeof(T) == 2 && std::is_trivially_copyable_v<T>) inline void swapBytes16(T& value) {
    unsigned char bytes[2];
    std::memcpy(bytes, &value, 2);
    const unsigned char first = bytes[0];
    bytes[0] = bytes[1];
    bytes[1] = first;
    std::memcpy(&value, bytes, 2);
}

// Every supported host stores integers least significant byte first.
static_assert(std::endian::native == std::endian::little, "big-endian hosts are not supported");
constexpr bool isLittleEndianHost() {
    return true;
}

// Ends the process through the crash path (the fatal-fault handlers, which save
// the session log and run the exit routine); never returns.
[[noreturn]] void raiseCrash();

} // namespace Ormel::Core
