#include "Numerical/OrmelNumerical.h"

#include <Eigen/Core>

#include <mutex>

namespace Ormel::Numerical {

OrmelNumerical::OrmelNumerical() = default;

OrmelNumerical::~OrmelNumerical() = default;

std::string OrmelNumerical::getModuleName() const {
    return "Numerical";
}

void OrmelNumerical::initialize() {
    static std::once_flag prepared;
    std::call_once(prepared, [] { Eigen::initParallel(); });
}

} // namespace Ormel::Numerical
