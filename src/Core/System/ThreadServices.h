#pragma once
// Operating-system thread services under Thread: creation, joining, forced
// ending, priority, naming, ending the calling thread and sleeping.
//
// New threads get the default access rights of the process: POSIX threads
// carry no access list of their own to adjust.

#include <cstdint>
#include <pthread.h>

namespace Ormel::Core {

// A running (or ended but not yet joined) system thread.
struct ThreadHandle {
    pthread_t handle{};
    // Kernel thread id, known once the thread has started.
    std::uint32_t id = 0;
};

// Body of a system thread; its result is the thread's exit code.
using ThreadEntry = int (*)(void* argument);

// Starts a system thread at `entry` with `argument`, default stack size, and
// returns once the thread runs. Throws ExceptionSystem on failure.
ThreadHandle createThread(ThreadEntry entry, void* argument);

// Waits without limit for the thread to end, stores its exit code when
// `exitCode` is given, and releases the system thread. Throws ExceptionSystem.
void joinThread(const ThreadHandle& handle, int* exitCode = nullptr);

// Ends the thread and waits for it. There is no safe way to stop arbitrary code
// at an arbitrary instruction, so the thread is cancelled at its next
// cancellation point (a blocking wait, a sleep, blocking I/O) with its stack
// unwound, and the call returns once it has ended; the system thread is then
// released as by joinThread. Throws ExceptionSystem on failure.
void terminateThread(const ThreadHandle& handle);

// Kind 0 normal, 1 highest, 2 lowest (niceness 0, -2, +2 of that thread); any
// other kind changes nothing. Reports nothing: raising the priority needs the
// privilege to do so and is silently refused without it.
void setThreadPriority(const ThreadHandle& handle, int kind);

// Names the thread for debuggers and system tools. The system keeps at most 15
// bytes: longer names are cut, never in the middle of a UTF-8 character.
void setThreadDebuggerName(const ThreadHandle& handle, const char* name);

// Ends the calling thread with exit code 0; does not return. The stack is
// unwound (destructors run) by a forced unwind that code must not swallow: a
// catch (...) on the way must rethrow.
[[noreturn]] void exitThread();

// Suspends the calling thread.
void sleep(unsigned milliseconds);

} // namespace Ormel::Core
