#include "Core/Catalogue/EventDesc.h"

namespace Ormel::Core {

EventDesc::~EventDesc() = default;

int32_t EventDesc::addParameter(std::unique_ptr<ParameterDesc> parameter) {
    parameters_.push_back(std::move(parameter));
    return int32_t(parameters_.size());
}

std::vector<ParameterDesc*> EventDesc::getRequiredParameters() const {
    return selectParameters(parameters_, false);
}

std::vector<ParameterDesc*> EventDesc::getOptionalParameters() const {
    return selectParameters(parameters_, true);
}

} // namespace Ormel::Core
