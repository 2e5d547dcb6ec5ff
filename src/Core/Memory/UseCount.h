#pragma once
// Use count of a process-wide resource that needs a global start and stop (the
// HTTP library, the XML library, ...): the first user starts it, the last one
// stops it, both under the count's own mutex so that a start or stop never
// overlaps another user's entry or exit.
//
// Keep the process-wide count in a function-local static built with new and
// never deleted, so that it exists for static initialisers and exit code alike:
//
//     UseCount& networkUsers() {
//         static UseCount* const users = new UseCount(&startLibrary, &stopLibrary);
//         return *users;
//     }

#include "Core/Threads/Mutex.h"

#include <cstdint>

namespace Ormel::Core {

class UseCount {
public:
    using Action = void (*)();

    // Either action may be null when the resource has no start or no stop.
    UseCount(Action start, Action stop) : start_(start), stop_(stop) {}
    UseCount(const UseCount&) = delete;
    UseCount& operator=(const UseCount&) = delete;

    // Adds a user; starts the resource when there was none (count 0 or below).
    // When the start raises, the user is not counted and the next one retries.
    void enter();
    // Removes a user; stops the resource when none is left (count 0 or below).
    void leave();

    std::int32_t users() const;

    // Held by enter and leave; a caller may hold it to do more under the count.
    Mutex& getMutex() const { return mutex_; }

    // One user for the life of a scope.
    class User {
    public:
        explicit User(UseCount& count) : count_(count) { count_.enter(); }
        User(const User&) = delete;
        User& operator=(const User&) = delete;
        ~User() { count_.leave(); }

    private:
        UseCount& count_;
    };

private:
    mutable Mutex mutex_;
    std::int32_t count_ = 0;
    Action start_;
    Action stop_;
};

} // namespace Ormel::Core
