#include "Polygonal/Module/EntityFactory.h"

#include "Core/Entities/Entity.h"
#include "Polygonal/Joints/PlaceholderJoint.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

namespace Ormel::Polygonal {

Core::Entity* createPolygonalEntity(std::int32_t typeCode) {
    const Core::Entity::Unregistered unregistered;
    switch (typeCode) {
    case TypeCode::StaticMesh:
        return new StaticMesh(unregistered);
    case TypeCode::PlaceholderJoint:
        return new PlaceholderJoint(unregistered);
    default:
        // Abstract kinds, codes without a class, codes outside the module and
        // the classes of the editable mesh, which are not built yet.
        return nullptr;
    }
}

} // namespace Ormel::Polygonal
