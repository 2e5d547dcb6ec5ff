#include "Script/VisualScript/Entities.h"

#include "Script/VisualScript/Slot.h"

#include <vector>

namespace Ormel::Script::Visual {

Slot::~Slot() {
    // Copy first: forgetting changes nothing here, but keep the walk simple.
    std::vector<RelationLink*> remaining;
    for (const auto& [id, link] : links_)
        remaining.push_back(link);
    for (RelationLink* link : remaining)
        link->forgetSlot(this);
}

void Slot::addLink(RelationLink* link) {
    if (link != nullptr)
        links_.emplace(link->getId(), link);
}

void Slot::removeLink(const RelationLink* link) {
    // Only this link: another one stored under the same id stays.
    if (link == nullptr)
        return;
    const auto found = links_.find(link->getId());
    if (found != links_.end() && found->second == link)
        links_.erase(found);
}

RelationLink::RelationLink(Slot* inputSlot, Slot* outputSlot, std::string id, VisualScript* owner)
    : VisualScriptEntity(std::move(id), owner), inputSlot_(inputSlot), outputSlot_(outputSlot) {
    if (inputSlot_ != nullptr)
        inputSlot_->addLink(this);
    if (outputSlot_ != nullptr)
        outputSlot_->addLink(this);
}

RelationLink::~RelationLink() {
    if (outputSlot_ != nullptr)
        outputSlot_->removeLink(this);
    if (inputSlot_ != nullptr)
        inputSlot_->removeLink(this);
}

void RelationLink::setId(const std::string& id) {
    if (outputSlot_ != nullptr)
        outputSlot_->removeLink(this);
    if (inputSlot_ != nullptr)
        inputSlot_->removeLink(this);
    id_ = id;
    if (outputSlot_ != nullptr)
        outputSlot_->addLink(this);
    if (inputSlot_ != nullptr)
        inputSlot_->addLink(this);
}

void RelationLink::forgetSlot(const Slot* slot) {
    if (inputSlot_ == slot)
        inputSlot_ = nullptr;
    if (outputSlot_ == slot)
        outputSlot_ = nullptr;
}

} // namespace Ormel::Script::Visual
