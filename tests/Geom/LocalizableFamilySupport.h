#pragma once
// A composite over a list of parts, for the composite and transformed
// localizable tests; parts are added and removed the way owners report it.

#include "Geom/MetaLocalizable.h"

#include <algorithm>
#include <vector>

namespace Ormel::Geom::Testing {

// An index reports a composite it may accept as a whole; this filter has it
// look inside and report the leaves.
class LeavesOnly : public LocalizableFilter {
public:
    bool accept(Localizable* localizable) override { return !localizable->isComposite(); }
};

class PartsComposite : public MetaLocalizable {
public:
    explicit PartsComposite(std::vector<Localizable*> parts = {}) : parts_(std::move(parts)) {}

    void getParts(std::vector<Localizable*>& parts) const override {
        parts.insert(parts.end(), parts_.begin(), parts_.end());
    }
    bool isComposite() const override { return true; }

    void add(Localizable* part) {
        parts_.push_back(part);
        partAdded(part);
    }
    void remove(Localizable* part) {
        parts_.erase(std::find(parts_.begin(), parts_.end(), part));
        partRemoved(part);
    }

private:
    std::vector<Localizable*> parts_;
};

} // namespace Ormel::Geom::Testing
