#include "Scene/PackedTree/PackedTreeHelper.h"

#include "Core/Text/TextConversions.h"
#include "Scene/Tree/Occurrence.h"

#include <cstdint>

namespace Ormel::Scene {

PackedTreeHelper::PackedTreeHelper(bool hideMode)
    : indexSlot_(OccurrenceUserDataManager::instance()->allocateId(this)), hideMode_(hideMode) {}

PackedTreeHelper::~PackedTreeHelper() { OccurrenceUserDataManager::instance()->releaseId(indexSlot_); }

bool PackedTreeHelper::onEnterOccurrence(Occurrence* occurrence) {
    // The slot stores index + 1, so that a stored 0 (no value) is never an
    // entry index.
    std::int32_t parent = -1;
    if (Occurrence* parentOccurrence = occurrence->getParent())
        if (void* stored = parentOccurrence->getUserData(indexSlot_))
            parent = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(stored)) - 1;

    Core::InheritableBool visible = occurrence->getVisible();
    if (hideMode_)
        visible = isCurrentVisible() ? Core::InheritableBool::True : Core::InheritableBool::False;

    PackedTreeData::CustomProperties properties;
    std::vector<Core::PropertyHandle> handles;
    occurrence->Core::UserPropertiesOwner::listProperties(handles);
    for (const Core::PropertyHandle& handle : handles)
        properties.emplace_back(handle.getName(), Core::unquoteEscapedCopy(handle.getValueAsString()));

    const std::int32_t index = data_.addEntry(occurrence, parent, visible, occurrence->getMaterial(),
                                              occurrence->getTransform(), std::move(properties));
    occurrence->setUserData(indexSlot_, reinterpret_cast<void*>(static_cast<std::uintptr_t>(index) + 1));
    return true;
}

void PackedTreeHelper::onLeaveOccurrence(Occurrence* occurrence) { occurrence->removeUserData(indexSlot_); }

} // namespace Ormel::Scene
