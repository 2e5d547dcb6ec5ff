#include "Core/Catalogue/ConstantDesc.h"

namespace Ormel::Core {

ConstantDesc::~ConstantDesc() = default;

} // namespace Ormel::Core
