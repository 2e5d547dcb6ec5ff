#pragma once
// The identity operations every CAD entity class defines alike: its type
// code and name, the kinds it accepts (its own code, then its base's), and
// its destroyed-listeners, told before the base class's part of the
// destruction runs.

#include "Core/Entities/DestroyedDispatcher.h"

// Declarations, inside the class.
#define ORMEL_CAD_IDENTITY_DECLARATIONS()                                                                    \
    std::int32_t getTypeId() const override;                                                                 \
    bool isKindOf(std::int32_t code) const override;                                                         \
    bool isTypeName(const std::string& name) const override;                                                 \
    std::string getTypeName() const override;                                                                \
    void destroyIfRequested(const DestroyRequest& request) override;                                         \
    void addDestroyedListener(Listener* listener) override;                                                  \
    void removeDestroyedListener(Listener* listener) override

// Definitions of a class whose destroyIfRequested has no step of its own.
#define ORMEL_CAD_IDENTITY(Class, Base, Code, Name)                                                          \
    void Class::destroyIfRequested(const DestroyRequest& request) {                                          \
        ::Ormel::Core::DestroyedDispatcher<Class, ::Ormel::Core::Entity>::notifyDestroyed(this);             \
        Base::destroyIfRequested(request);                                                                   \
    }                                                                                                        \
    ORMEL_CAD_IDENTITY_ONLY(Class, Base, Code, Name)

// The same without destroyIfRequested, which the class writes itself.
#define ORMEL_CAD_IDENTITY_ONLY(Class, Base, Code, Name)                                                     \
    std::int32_t Class::getTypeId() const { return Code; }                                                   \
    bool Class::isKindOf(std::int32_t code) const { return code == Code || Base::isKindOf(code); }           \
    bool Class::isTypeName(const std::string& name) const {                                                  \
        /* The base of every CAD entity also answers for the two Core levels. */                               \
        return name == Name || (Code == 3000 && (name == "GeomEntity" || name == "Entity")) ||                 \
               Base::isTypeName(name);                                                                       \
    }                                                                                                        \
    std::string Class::getTypeName() const { return Name; }                                                  \
    void Class::addDestroyedListener(Listener* listener) {                                                   \
        ::Ormel::Core::DestroyedDispatcher<Class, ::Ormel::Core::Entity>::addListener(listener);             \
    }                                                                                                        \
    void Class::removeDestroyedListener(Listener* listener) {                                                \
        ::Ormel::Core::DestroyedDispatcher<Class, ::Ormel::Core::Entity>::removeListener(listener);          \
    }
