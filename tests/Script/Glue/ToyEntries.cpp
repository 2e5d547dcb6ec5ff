// The engine entries of the Toy module: plain C++ over the generated
// interface types, with no binding code of their own.

#include "Glue/ToyI.h"

#include "Core/CoreI/CoreTypes.h"
#include "Core/CoreI/Exception.h"

#include <string>
#include <vector>

namespace Ormel::ToyI {

void ping() {}

// A standard-library error, as engine code may let one through.
CoreI::String lookup(std::int32_t index) {
    static const std::vector<std::string> items = {"a", "b", "c"};
    return CoreI::String(items.at(static_cast<std::size_t>(index)));
}

std::int32_t add(std::int32_t a, std::int32_t b) {
    return a + b;
}

Slab thicken(const Slab& slab, double factor) {
    if (factor < 0)
        throw CoreI::Exception(CoreI::String("negative factor"));
    Slab result = slab;
    result.thickness *= factor;
    return result;
}

// Proposes a factor that doubles the slab; the parameters arrive as thicken's.
CoreI::AutoValueReturn getAutoValuesForthickenUsingguess(const Slab& slab, double factor) {
    CoreI::AutoValueReturn proposal;
    proposal.values = CoreI::StringPairList{CoreI::StringPair(CoreI::String("factor"), CoreI::String("2"))};
    proposal.message = CoreI::String(slab.label.str() + " at " + std::to_string(static_cast<int>(factor)));
    return proposal;
}

CoreI::String describe(const Amount& amount) {
    switch (amount.kind) {
    case 1: return CoreI::String("count " + std::to_string(amount.count));
    case 2: return CoreI::String("slab " + amount.slab.label.str());
    default: return CoreI::String("nothing");
    }
}

std::array<std::array<double, 4>, 4> transpose(const std::array<std::array<double, 4>, 4>& matrix) {
    std::array<std::array<double, 4>, 4> transposed{};
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t c = 0; c < 4; ++c)
            transposed[c][r] = matrix[r][c];
    return transposed;
}

MeasureResult measure(const CoreI::List<Slab>& slabs) {
    MeasureResult result;
    result.count = static_cast<std::int32_t>(slabs.size());
    for (const Slab& slab : slabs) {
        result.total += slab.thickness;
        if (slab.thickness > result.thickest.thickness || result.thickest.label.size() == 1)
            result.thickest = slab;
    }
    return result;
}

} // namespace Ormel::ToyI
