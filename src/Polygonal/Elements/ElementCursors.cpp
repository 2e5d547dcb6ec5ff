#include "Polygonal/Elements/ElementCursors.h"

#include "Core/Exception.h"

namespace Ormel::Polygonal {

void SegmentEndPair::add(std::int32_t value) {
    if (slots_[0] < 0)
        slots_[0] = value;
    else if (slots_[1] < 0)
        slots_[1] = value;
    else
        throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
}

} // namespace Ormel::Polygonal
