#include "Core/Text/NumericHelpers.h"

#include <cmath>
#include <csignal>
#include <cstdlib>

namespace Ormel::Core {

bool isNaN(double x) {
    return !(x <= 0) && !(x > 0);
}

int truncateToInt(double x) {
    if (isNaN(x))
        return 0;
    if (x >= 2147483647.0)
        return 2147483647;
    if (x <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(x); // the conversion truncates toward zero
}

int ceilWithTolerance(double x) {
    if (x < 0)
        return -ceilWithTolerance(-x);
    if (!(x < 2147483647.0))
        return isNaN(x) ? 0 : 2147483647;
    const double whole = std::trunc(x);
    const int truncated = static_cast<int>(whole);
    return x - whole < 1e-12 ? truncated : truncated + 1;
}

// Same as (a + b - 1) / b wherever that sum fits in 32 bits, and the true
// ceiling where it would wrap (which would give 0 for a near 2^32).
std::uint32_t ceilDiv(std::uint32_t a, std::uint32_t b) {
    return a / b + (a % b != 0 ? 1u : 0u);
}

int findInterval(std::span<const double> p, double x, int first, int last) {
    const int n = static_cast<int>(p.size());
    if (n < 3)
        return first;
    if (last < 0)
        last = n - 1;
    if (p[first] > x)
        return first;
    if (x > p[last])
        return last;
    // Invariant: p[last] is not below x, so p[mid + 1] is read only when
    // p[mid] < x, that is while mid < last.
    const int initialLast = last;
    while (first <= last) {
        const int mid = (first + last) / 2;
        if (p[mid] < x && x <= p[mid + 1])
            return mid;
        if (p[mid] >= x) {
            if (last == mid)
                return mid;
            last = mid;
        } else {
            first = mid + 1;
        }
    }
    return initialLast - 1;
}

void insertSortedWithTolerance(std::vector<double>& target, std::span<const double> source,
                               double tolerance) {
    if (target.empty())
        return; // nothing lies strictly between the ends of an empty range
    const double low = target.front();
    const double high = target.back();
    std::size_t i = 0;
    for (const double c : source) {
        if (!(c - high < -tolerance))
            return; // ascending source: no later value lies inside either
        if (!(c - low > tolerance))
            continue;
        while (i < target.size() && c > target[i])
            ++i;
        if (i == target.size())
            return;
        if (i == 0)
            continue; // only with a negative tolerance: c is not above the first value
        // Comparisons with not-a-number fail, so such a value counts as close.
        if (!(std::fabs(target[i - 1] - c) > tolerance) || !(std::fabs(target[i] - c) > tolerance))
            continue;
        target.insert(target.begin() + static_cast<std::ptrdiff_t>(i), c);
    }
}

void raiseCrash() {
    // A fatal fault reaches the installed crash handlers; should one return
    // (or none be installed and the signal be ignored), abort instead.
    std::raise(SIGSEGV);
    std::abort();
}

} // namespace Ormel::Core
