#include "Core/Catalogue/ClassDesc.h"

namespace Ormel::Core {

ClassDesc::~ClassDesc() = default;

int32_t ClassDesc::addAttribute(std::unique_ptr<ParameterDesc> parameter) {
    attributes_.push_back(std::move(parameter));
    return int32_t(attributes_.size() - 1);
}

int32_t ClassDesc::addEntryAttribute(std::unique_ptr<ParameterDesc> parameter) {
    entryAttributes_.push_back(std::move(parameter));
    return int32_t(entryAttributes_.size() - 1);
}

} // namespace Ormel::Core
