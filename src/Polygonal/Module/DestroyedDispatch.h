#pragma once
// The per-class destroyed-listener operations every entity class of the
// module defines alike: its listeners live in its own dispatcher, told before
// the base class's part of the destruction runs.

#include "Core/Entities/DestroyedDispatcher.h"

// addDestroyedListener and removeDestroyedListener of `Class`.
#define ORMEL_DESTROYED_LISTENERS(Class)                                                                     \
    void Class::addDestroyedListener(Listener* listener) {                                                   \
        ::Ormel::Core::DestroyedDispatcher<Class, ::Ormel::Core::Entity>::addListener(listener);             \
    }                                                                                                        \
    void Class::removeDestroyedListener(Listener* listener) {                                                \
        ::Ormel::Core::DestroyedDispatcher<Class, ::Ormel::Core::Entity>::removeListener(listener);          \
    }

// The same, with a destroyIfRequested that tells the class's listeners and
// hands over to `Base`.
#define ORMEL_DESTROYED_DISPATCH(Class, Base)                                                                \
    void Class::destroyIfRequested(const DestroyRequest& request) {                                          \
        ::Ormel::Core::DestroyedDispatcher<Class, ::Ormel::Core::Entity>::notifyDestroyed(this);             \
        Base::destroyIfRequested(request);                                                                   \
    }                                                                                                        \
    ORMEL_DESTROYED_LISTENERS(Class)
