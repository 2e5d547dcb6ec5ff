#pragma once
// Base of the engine's own threads: a named system thread whose body is run().
// The object must outlive its system thread; destroying it waits for a thread
// that still runs, so subclasses make run() return first.

#include "Core/System/ThreadServices.h"

#include <atomic>
#include <string>
#include <utility>

namespace Ormel::Core {

class Thread {
public:
    Thread() = default;
    explicit Thread(std::string name) : name_(std::move(name)) {}
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    // Waits for a running thread (a failure to join ends the program), then
    // hands the held index back.
    virtual ~Thread();

    // The thread's body, run on the new thread; its result is ignored.
    virtual int run() = 0;

    // Marks the thread running, starts the system thread and names it when the
    // name is not empty.
    void start();

    // When running: waits for the thread to end, hands the held index back and
    // marks it not running; otherwise does nothing (beyond releasing a system
    // thread that ended by itself).
    void stop();
    void join() { stop(); }

    // When running: ends the thread (see terminateThread), hands the held index
    // back and marks it not running.
    void terminate();

    // Called by the thread on itself: when running, marks it not running and
    // ends the calling thread with exit code 0 (does not return); otherwise
    // returns.
    void end();
    void exitCurrent() { end(); }

    void setPriority(int kind);

    // When an index is held, appends it to the free-index queue and holds none.
    void releaseIndex();

    bool isRunning() const { return running_.load(); }
    const std::string& getName() const { return name_; }
    const ThreadHandle& getHandle() const { return handle_; }
    int getIndex() const { return index_; }

protected:
    // Trampoline given to the system thread: runs run(); when the thread is
    // still marked running afterwards, clears the mark and ends with code 0.
    static int entry(void* thread);
    static int entryPoint(void* thread) { return entry(thread); }

    // Joins a system thread that is no longer marked running but has not been
    // joined yet (it returned from run() or ended itself).
    void reapEnded();

    std::string name_;
    ThreadHandle handle_;
    std::atomic<bool> running_{false};
    // A thread index held by this object, handed back when it ends; -1 for none.
    int index_ = -1;

private:
    // True from start until the system thread has been joined: a thread that
    // ends by itself clears running_ but must still be joined to free it.
    bool joinable_ = false;
    // Set once start has stored the handle and named the thread; run() waits
    // for it, so the body always sees its own handle and name in place.
    std::atomic<bool> started_{false};
};

} // namespace Ormel::Core
