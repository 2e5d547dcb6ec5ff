#include "Core/Utilities/GuizmoProvider.h"

#include <atomic>
#include <set>

namespace Ormel::Core {

namespace {
std::atomic<AliasTypeResolver> aliasResolver{nullptr};
} // namespace

void setAliasTypeResolver(AliasTypeResolver resolver) {
    aliasResolver.store(resolver);
}

void IGuizmo::notifyChanged() {
    sendMessage(new Message());
}

IGuizmoProvider::~IGuizmoProvider() = default;

IGuizmo* IGuizmoProvider::findGuizmo(const TypeDesc* type) {
    // Aliases met on the way: a catalogue whose aliases name each other in a
    // circle ends the walk instead of looping for ever.
    std::set<const TypeDesc*> visited;
    while (type != nullptr && visited.insert(type).second) {
        if (IGuizmo* guizmo = createGuizmoForType(type))
            return guizmo;
        const AliasTypeResolver resolver = aliasResolver.load();
        if (resolver == nullptr)
            return nullptr;
        type = resolver(type);
    }
    return nullptr;
}

IGuizmo* NullGuizmoProvider::createGuizmo(int32_t) {
    return nullptr;
}

void NullGuizmoProvider::removeAllGuizmos() {}

IGuizmo* NullGuizmoProvider::createGuizmoForType(const TypeDesc*) {
    return nullptr;
}

} // namespace Ormel::Core
