#include "Algo/API/EntryChecks.h"

#include "Algo/Framework/ExceptionAlgo.h"

namespace Ormel::AlgoI {

void checkTargetTriangleCounts(const CoreI::List<std::int32_t>& targetTriangleCounts) {
    for (const std::int32_t count : targetTriangleCounts)
        if (count < 0)
            throw Algo::ExceptionAlgo("targetTriangleCounts must not hold a negative count (%d)", "", "", 0, count);
}

} // namespace Ormel::AlgoI
