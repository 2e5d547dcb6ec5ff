#pragma once
// Packs an occurrence sub-tree into a PackedTreeData. While an occurrence is
// being visited, a user-data slot on it holds its entry index, so that its
// children find their parent entry.

#include "Core/Entities/UserData.h"
#include "Scene/PackedTree/PackedTreeData.h"
#include "Scene/Traversal/OccurrenceTraverser.h"

#include <cstdint>

namespace Ormel::Scene {

class PackedTreeHelper : public OccurrenceTraverser, public Core::UserDataModule {
public:
    // `hideMode`: visibility packed as seen from the start occurrence
    // (visible or hidden, never inherited); otherwise each occurrence's own
    // value or its prototypes', inherited when none is set.
    explicit PackedTreeHelper(bool hideMode);
    ~PackedTreeHelper() override;

    bool tracksVisibility() override { return hideMode_; }
    bool onEnterOccurrence(Occurrence* occurrence) override;
    void onLeaveOccurrence(Occurrence* occurrence) override;

    PackedTreeData& getData() { return data_; }

private:
    PackedTreeData data_;
    std::uint32_t indexSlot_;
    bool hideMode_;
};

} // namespace Ormel::Scene
