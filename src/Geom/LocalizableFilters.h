#pragma once
// Concrete query filters: by entity type, and any-of/all-of combinations.

#include "Geom/Localizable.h"

#include <cstdint>
#include <vector>

namespace Ormel::Geom {

// Reports only localizables that belong to an entity of the type (or a
// derived type); every localizable may be entered.
class EntityTypeFilter : public LocalizableFilter {
public:
    explicit EntityTypeFilter(std::int32_t typeCode) : typeCode_(typeCode) {}
    bool accept(Localizable* localizable) override;

private:
    std::int32_t typeCode_;
};

// Accepts what any member accepts (nothing without members); enters only
// where every member enters; leaves through every member. Members are not
// owned.
class MultiLocalizableFilter : public LocalizableFilter {
public:
    MultiLocalizableFilter() = default;
    explicit MultiLocalizableFilter(std::vector<LocalizableFilter*> filters) : filters_(std::move(filters)) {}

    void addFilter(LocalizableFilter* filter) { filters_.push_back(filter); }
    bool accept(Localizable* localizable) override;
    bool enter(Localizable* localizable) override;
    void leave(Localizable* localizable) override;

private:
    std::vector<LocalizableFilter*> filters_;
};

} // namespace Ormel::Geom
