#include "Geom/LocalizableFilters.h"

#include "Core/Entities/Entity.h"

namespace Ormel::Geom {

bool EntityTypeFilter::accept(Localizable* localizable) {
    if (localizable == nullptr)
        return false;
    const Core::Entity* entity = localizable->asEntity();
    return entity != nullptr && entity->isKindOf(typeCode_);
}

bool MultiLocalizableFilter::accept(Localizable* localizable) {
    for (LocalizableFilter* filter : filters_)
        if (filter->accept(localizable))
            return true;
    return false;
}

bool MultiLocalizableFilter::enter(Localizable* localizable) {
    for (LocalizableFilter* filter : filters_)
        if (!filter->enter(localizable))
            return false;
    return true;
}

void MultiLocalizableFilter::leave(Localizable* localizable) {
    for (LocalizableFilter* filter : filters_)
        filter->leave(localizable);
}

} // namespace Ormel::Geom
