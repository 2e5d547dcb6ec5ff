#pragma once
// The GLSL sources of the built-in patterns, compiled into the program. The
// renderer joins them with its common code (the uniform-layout macros, the
// Texture, ColorOrTexture and CoeffOrTexture structures and the shading
// helpers) and compiles them.

#include <string>

namespace Ormel::Mtl {

// The source of that name ("standard.vert", "PBR.frag", ...); ExceptionCore
// for a name that is not compiled in.
const std::string& getShaderSource(const std::string& name);

} // namespace Ormel::Mtl
