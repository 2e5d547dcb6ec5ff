#include "Core/Memory/Allocator.h"

#include "Core/System/SystemInfo.h"

namespace Ormel::Core::AllocatorDetail {

std::size_t pageSize() {
    static const std::size_t size = getPageSize();
    return size;
}

} // namespace Ormel::Core::AllocatorDetail
