#include "Core/Catalogue/PresetDesc.h"

namespace Ormel::Core {

PresetDesc::~PresetDesc() = default;

} // namespace Ormel::Core
