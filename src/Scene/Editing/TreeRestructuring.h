#pragma once
// Reshaping a sub-tree while keeping what the user sees: moving an
// occurrence under another parent without moving it in space, collapsing
// single-child assemblies, lifting every part to one level, merging the
// parts below an assembly and moving materials onto the part occurrences.

#include <cstdint>

namespace Ormel::Scene {

class Occurrence;

// The scripting enumeration; any other value converts to Destroy.
enum class MergeHiddenPartsMode : std::int32_t {
    Destroy = 0,
    MakeVisible = 1,
    MergeSeparately = 2,
};
MergeHiddenPartsMode toMergeHiddenPartsMode(std::int32_t value);

// Puts `occurrence` under `newParent` (before `sibling`, or last) keeping its
// world transform, its global visibility and the material it shows. Moving it under itself or one
// of its descendants fails before anything changes.
void moveOccurrence(Occurrence* occurrence, Occurrence* newParent, Occurrence* sibling);
// Post-order collapse of assemblies holding at most one child and no part,
// light or animation; returns the occurrence that takes the start's place
// (null when it was an empty assembly that went away).
Occurrence* compress(Occurrence* occurrence);
// Every part occurrence below `root` becomes a direct child of it; the
// assemblies left without parts are destroyed.
void rake(Occurrence* root, bool keepInstances);
// Merges the parts directly under `occurrence` into one part per visibility
// and shape kind.
void mergeChildParts(Occurrence* occurrence, MergeHiddenPartsMode mode, bool collapseSingleChild);
bool hasOnlyPartLeafChildren(const Occurrence* occurrence);
// Every part occurrence carries the material it shows as a local value, no
// assembly carries one.
void transferMaterialsToParts(Occurrence* occurrence);

} // namespace Ormel::Scene
