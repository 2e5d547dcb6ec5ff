#include "Polygonal/Joints/IJoint.h"

#include "Polygonal/Module/DestroyedDispatch.h"

namespace Ormel::Polygonal {

IJoint::~IJoint() = default;

void IJoint::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<IJoint, Core::Entity>::notifyDestroyed(this);
    if (request.explicitDeletion)
        sendMessage(new Message());
    // Receivers are told even when the request does not ask for it: a mesh
    // left attached to a freed joint would touch it when it lets go.
    detachAll();
    Core::Entity::destroyIfRequested(request);
}

ORMEL_DESTROYED_LISTENERS(IJoint)

} // namespace Ormel::Polygonal
