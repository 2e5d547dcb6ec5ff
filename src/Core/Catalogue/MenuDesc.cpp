#include "Core/Catalogue/MenuDesc.h"

namespace Ormel::Core {

MenuEntryDesc::~MenuEntryDesc() = default;

std::unique_ptr<MenuEntryDesc> ActionMenuEntryDesc::clone() const {
    return std::make_unique<ActionMenuEntryDesc>(*this);
}

std::unique_ptr<MenuEntryDesc> SubMenuEntryDesc::clone() const {
    auto copy = std::make_unique<SubMenuEntryDesc>();
    copy->label = label;
    copy->hidden = hidden;
    copy->state = state;
    for (const auto& entry : entries_)
        copy->addEntry(entry->clone());
    return copy;
}

void SubMenuEntryDesc::addEntry(std::unique_ptr<MenuEntryDesc> entry) {
    entries_.push_back(std::move(entry));
}

std::unique_ptr<MenuEntryDesc> SeparatorMenuEntryDesc::clone() const {
    return std::make_unique<SeparatorMenuEntryDesc>(*this);
}

MenuDesc::~MenuDesc() = default;

void MenuDesc::addEntry(std::unique_ptr<MenuEntryDesc> entry) {
    entries_.push_back(std::move(entry));
}

} // namespace Ormel::Core
