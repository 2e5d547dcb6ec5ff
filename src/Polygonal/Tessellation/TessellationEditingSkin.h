#pragma once
// The skinning part of an absorb: the source's joints join the target's
// list (a joint already there with the same inverse bind matrix is not
// repeated) and the influences of every moved vertex are renumbered.

#include <cstdint>
#include <vector>

namespace Ormel::Polygonal {

class SkinTessellationAttribute;
class TessellationAttribute;
class Vertex;

class SkinHandOver {
public:
    // Nothing unless both are skin attributes; the target's joint lists
    // grow by the source's joints it lacks.
    void prepare(TessellationAttribute* source, TessellationAttribute* target);
    // The vertex's record of the source skin (if any) passes to the target
    // skin with its joint indices renumbered.
    void handOver(Vertex* vertex) const;

private:
    SkinTessellationAttribute* source_ = nullptr;
    SkinTessellationAttribute* target_ = nullptr;
    std::vector<std::uint32_t> remap_;
};

} // namespace Ormel::Polygonal
