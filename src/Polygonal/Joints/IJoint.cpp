#include "Polygonal/Joints/IJoint.h"

#include "Core/Entities/DestroyedDispatcher.h"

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

void IJoint::addDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<IJoint, Core::Entity>::addListener(listener);
}

void IJoint::removeDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<IJoint, Core::Entity>::removeListener(listener);
}

} // namespace Ormel::Polygonal
