#pragma once
// Names the plug-in folders and packages are known by on disk.

namespace Ormel::Core {

// The folder of a plug-in that holds its Python modules.
inline constexpr const char* kModulesFolderName = "__modules__";
// The file suffix of a packed plug-in.
inline constexpr const char* kPackageSuffix = "olmext";

} // namespace Ormel::Core
