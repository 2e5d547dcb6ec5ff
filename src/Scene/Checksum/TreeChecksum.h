#pragma once
// A structural fingerprint of an occurrence sub-tree: the decimal digits of
// every occurrence id and the enter/leave marks of the walk folded into 32
// four-bit cells (16 bytes, printed as 32 hexadecimal digits).
//
// The fold is a cheap XOR of each token with the previous one into a cell
// that wraps every 32 tokens, so different trees can give equal texts (for
// instance two ids whose tokens land in the same cells swapped): equal texts
// do not prove equal trees. Two walks of an unchanged sub-tree always agree.

#include "Scene/Traversal/OccurrenceTraverser.h"

#include <array>
#include <cstdint>
#include <string>

namespace Ormel::Scene {

// The occurrences carrying one (own or inherited) are left out of the
// fingerprint with their sub-trees.
inline constexpr std::int32_t footprintComponentTypeCode = 14002;

class TreeChecksum : public OccurrenceTraverser {
public:
    using Digest = std::array<std::uint8_t, 16>;

    bool onEnterOccurrence(Occurrence* occurrence) override;
    void onLeaveOccurrence(Occurrence* occurrence) override;

    // Zeroes the fold and walks from `root` (the scene's root when null).
    Digest run(Occurrence* root);
    // One token, 0 to 12: digits, 11 on entering, 12 on leaving.
    void fold(std::uint8_t token);

protected:
    // The id whose digits are folded; the entity id.
    virtual std::uint32_t idOf(const Occurrence* occurrence) const;

private:
    Digest digest_{};
    std::uint32_t position_ = 0;
    std::uint8_t previous_ = 0;
};

TreeChecksum::Digest computeChecksum(TreeChecksum& traverser, Occurrence* root);
// Two lowercase hexadecimal digits per byte, no separator.
std::string checksumToText(const TreeChecksum::Digest& digest);

} // namespace Ormel::Scene
