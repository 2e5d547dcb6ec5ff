#pragma once
// Process-wide use count of the HTTP library's global state: the first user
// initialises it with all its features, the last one releases it. Every web
// request and the analytics sender hold a share while they use the library.

#include "Core/Memory/UseCount.h"

namespace Ormel::Core {

// The count, built on first use and never destroyed (static initialisers and
// exit code may still take and release shares).
UseCount& networkUsers();

// One share of the HTTP library for the life of a scope.
class NetworkLibraryUser : public UseCount::User {
public:
    NetworkLibraryUser() : UseCount::User(networkUsers()) {}
};

} // namespace Ormel::Core
