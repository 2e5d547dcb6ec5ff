#include "Scene/Traversal/VisibilityExportHelper.h"

#include "Scene/Tree/Occurrence.h"

namespace Ormel::Scene {

VisibilityExportHelper::VisibilityExportHelper() = default;
VisibilityExportHelper::~VisibilityExportHelper() = default;

bool VisibilityExportHelper::onEnterOccurrence(Occurrence* occurrence) {
    if (auto answer = answers_.find(occurrence); answer != answers_.end()) {
        if (!answer->second)
            hidden_.push_back(occurrence);
        return true;
    }
    const Core::InheritableBool visible = occurrence->getVisible();
    if (visible.code == Core::InheritableBool::False)
        hidden_.push_back(occurrence);
    else if (visible.code == Core::InheritableBool::True && !hidden_.empty())
        reveal(occurrence);
    return true;
}

void VisibilityExportHelper::onLeaveOccurrence(Occurrence* occurrence) {
    if (!hidden_.empty() && hidden_.back() == occurrence)
        hidden_.pop_back();
}

bool VisibilityExportHelper::isVisible(const Occurrence* occurrence) const {
    if (auto answer = answers_.find(occurrence); answer != answers_.end())
        return answer->second;
    return occurrence->getVisible().code != Core::InheritableBool::False;
}

void VisibilityExportHelper::reveal(Occurrence* occurrence) {
    while (revealStep(occurrence))
        occurrence = occurrence->getParent();
}

bool VisibilityExportHelper::revealStep(Occurrence* occurrence) {
    Occurrence* parent = occurrence->getParent();
    if (parent == nullptr || hidden_.empty())
        return false;
    if (setAnswer(parent, true))
        for (Occurrence* child = parent->getFirstChild(); child != nullptr; child = child->getNextSibling())
            if (child != occurrence && child->getVisible().code == Core::InheritableBool::Inherited)
                setAnswer(child, false);
    if (hidden_.back() == parent) {
        hidden_.pop_back();
        return !hidden_.empty();
    }
    return true;
}

bool VisibilityExportHelper::setAnswer(const Occurrence* occurrence, bool visible) {
    auto [answer, added] = answers_.emplace(occurrence, visible);
    if (added)
        return true;
    if (answer->second == visible)
        return false;
    answer->second = visible;
    return true;
}

} // namespace Ormel::Scene
