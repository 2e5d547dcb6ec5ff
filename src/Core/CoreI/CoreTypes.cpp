#include "Core/CoreI/CoreTypes.h"

#include "Core/Entities/Entity.h"

namespace Ormel::CoreI {

std::vector<ColorAlpha> toColorAlphaVector(const ColorAlphaList& list) {
    return std::vector<ColorAlpha>(list.begin(), list.end());
}

std::uint32_t entityId(const Core::Entity* entity) {
    return entity == nullptr ? 0 : entity->getId();
}

} // namespace Ormel::CoreI
