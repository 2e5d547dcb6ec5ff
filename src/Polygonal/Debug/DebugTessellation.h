#pragma once
// A small hand-written XML form of one mesh, for handing meshes to the
// engine while debugging:
//
//   <tessellation>
//     <vertices><vertex id="1" x="0" y="0" z="0"/>...</vertices>
//     <polygons hasNormal="true" hasTexCoords="false">
//       <polygon size="3"><vertex id="1"><normal x="0" y="0" z="1"/></vertex>...</polygon>
//     </polygons>
//   </tessellation>

#include <string>

namespace Ormel::Polygonal {

class Tessellation;

// A new tessellation (owned by the caller), or none when the file does not
// parse or its root is not "tessellation". A polygon of a size other than 3
// or 4 fails with "unsupported polygon size", a corner without a declared
// vertex with the polygon's own error; nothing is left behind either way.
Tessellation* loadDebugTessellation(const std::string& path);

} // namespace Ormel::Polygonal
