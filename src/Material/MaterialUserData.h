#pragma once
// The user-data kind of materials, patterns and images: the renderer and the
// exporters hang their per-object data (textures, buffers) on them.

#include "Core/Entities/UserData.h"
#include "Core/Memory/Singleton.h"

namespace Ormel::Mtl {

class MaterialUserDataManager : public Core::UserDataManager, public Core::Singleton<MaterialUserDataManager> {
public:
    MaterialUserDataManager() = default;
};

} // namespace Ormel::Mtl
