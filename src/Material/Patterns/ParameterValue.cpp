#include "Material/Patterns/ParameterValue.h"

#include "Material/Values/ValueProperties.h"

namespace Ormel::Mtl {

const ColorOrTexture& colorParameter(Material& material, const char* name) {
    return parameterValue<ColorOrTextureProperty>(material, name);
}

const CoeffOrTexture& coeffParameter(Material& material, const char* name) {
    return parameterValue<CoeffOrTextureProperty>(material, name);
}

} // namespace Ormel::Mtl
