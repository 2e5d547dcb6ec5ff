#pragma once
// How Core code asks the View module for an interactive manipulator (a
// "guizmo") that edits a value of a given API type. The Core module object
// holds a NullGuizmoProvider until the View module installs its own.

#include "Core/Events/Emitter.h"

#include <cstdint>

namespace Ormel::Core {

class TypeDesc;

// Base of every guizmo: tells its receivers when its value changed.
class IGuizmo : public Emitter {
public:
    // Carries nothing besides the message header.
    class Message : public Emitter::IMessage {};

    // Sends one Message to the receivers.
    void notifyChanged();
};

class IGuizmoProvider {
public:
    IGuizmoProvider() = default;
    IGuizmoProvider(const IGuizmoProvider&) = delete;
    IGuizmoProvider& operator=(const IGuizmoProvider&) = delete;
    virtual ~IGuizmoProvider();

    // The guizmo for `type`, following alias types to the types they name
    // until one has a guizmo; null when none has.
    virtual IGuizmo* findGuizmo(const TypeDesc* type);
    virtual IGuizmo* createGuizmo(int32_t kind) = 0;
    virtual void removeAllGuizmos() = 0;
    virtual IGuizmo* createGuizmoForType(const TypeDesc* type) = 0;
};

// The provider in place while no View module is present: no guizmo at all.
class NullGuizmoProvider : public IGuizmoProvider {
public:
    IGuizmo* createGuizmo(int32_t kind) override;
    void removeAllGuizmos() override;
    IGuizmo* createGuizmoForType(const TypeDesc* type) override;
};

// For an alias type, the type it names as the API catalogue finds it (null
// when the catalogue has none); null for any other type. The catalogue
// installs it; until then findGuizmo follows no alias.
using AliasTypeResolver = const TypeDesc* (*)(const TypeDesc* type);
void setAliasTypeResolver(AliasTypeResolver resolver);

} // namespace Ormel::Core
