#include "Material/Patterns/BuiltInPattern.h"

#include "Material/Patterns/ShaderSources.h"

namespace Ormel::Mtl {

std::string BuiltInPattern::getOwnerName() const {
    return getName() + " material pattern";
}

std::string BuiltInPattern::getVertexShaderCode() const {
    return getShaderSource(getName() + ".vert");
}

std::string BuiltInPattern::getFragmentShaderCode() const {
    return getShaderSource(getName() + ".frag");
}

void BuiltInPattern::retire() {
    unregisterFromLibrary();
    releaseMaterials();
}

} // namespace Ormel::Mtl
