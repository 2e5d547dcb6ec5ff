#pragma once
// Base of the patterns built into the module: each stores one default value
// per parameter in itself and owns the handles of its parameters. The
// parameters are reached through listParameters, not the owner's property
// list, which stays empty.

#include "Core/Entities/PropertiesOwner.h"
#include "Core/Entities/PropertyKinds.h"
#include "Material/Patterns/MaterialPattern.h"

#include <string>

namespace Ormel::Mtl {

// Default texts of the parameter handles: the text of an empty value of
// each kind.
namespace EmptyText {
inline constexpr const char* valueOrTexture = "UNDEF";
inline constexpr const char* coeff = "0.000000";
inline constexpr const char* colorAlpha = "[0.000000, 0.000000, 0.000000, 1.000000]";
inline constexpr const char* textureDef = "[[1.000000, 1.000000],[0.000000, 0.000000],0,0]";
inline constexpr const char* boolean = "False";
inline constexpr const char* dynamicTexture = "0";
} // namespace EmptyText

class BuiltInPattern : public MaterialPattern, public Core::PropertiesOwner {
public:
    // The pattern's name followed by " material pattern".
    std::string getOwnerName() const override;
    // The compiled-in "<name>.vert" and "<name>.frag".
    std::string getVertexShaderCode() const override;
    std::string getFragmentShaderCode() const override;

protected:
    // Leaves the library, then releases the materials on the pattern.
    void retire();
};

} // namespace Ormel::Mtl
