#pragma once
// The user-data kind of the CAD shapes: vertices, edges, faces, open shells
// and bodies. Algorithms that mark many shapes (the sewing graph, for one)
// take a slot from this manager for as long as they run.

#include "Core/Entities/UserData.h"
#include "Core/Memory/Singleton.h"

namespace Ormel::CAD {

class ShapeUserDataManager : public Core::UserDataManager, public Core::Singleton<ShapeUserDataManager> {
public:
    ShapeUserDataManager() = default;
};

} // namespace Ormel::CAD
