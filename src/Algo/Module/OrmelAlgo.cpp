#include "Algo/Module/OrmelAlgo.h"

#include "Algo/Framework/ExceptionAlgo.h"
#include "Core/OrmelCore.h"

#include <unistd.h>

namespace Ormel::Algo {

OrmelAlgo::OrmelAlgo() = default;

OrmelAlgo::~OrmelAlgo() = default;

std::string OrmelAlgo::getModuleName() const {
    return "Algo";
}

std::string OrmelAlgo::getOwnerName() const {
    return "Algo";
}

void OrmelAlgo::listProperties(std::vector<Core::PropertyHandle>& list) {
    Module::listProperties(list);
    list.push_back(DisableGPUAlgorithms_Tool_::handle(this, &disableGPUAlgorithms_));
}

void OrmelAlgo::propertyChanged(const std::string& name) {
    Core::Emitter::sendMessage(new Message(name));
}

void OrmelAlgo::initialize() {
    Core::OrmelCore::instance()->registerModule(this);
}

std::uint64_t checkAllocationSize(std::uint64_t count, std::uint64_t bytesPerElement) {
    std::uint64_t bytes = 0;
    const bool overflows = __builtin_mul_overflow(count, bytesPerElement, &bytes);
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    const auto physical = pages > 0 && pageSize > 0
                              ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize)
                              : UINT64_MAX;
    if (overflows || bytes > physical) {
        const std::string requested =
            std::to_string(count) + " x " + std::to_string(bytesPerElement) + " bytes";
        throw ExceptionAlgo("Requested size is too large (%s)", "", "", 0, requested.c_str());
    }
    return bytes;
}

} // namespace Ormel::Algo
