#pragma once
// The hand-over between a prober's callers and its worker thread: one slot
// holding the newest request. A request still waiting is overwritten, so a
// burst of requests costs one query; the worker waits for start(), then for
// each request, and leaves once stop() was called.

#include "Core/Threads/Mutex.h"
#include "Core/Threads/Semaphore.h"

#include <utility>

namespace Ormel::Scene {

template <class Request> class ProbeRequestSlot {
public:
    void start() {
        Core::ThreadLock lock(lock_);
        if (started_)
            return;
        started_ = true;
        startSignal_.release();
    }

    // Never blocks on a query.
    void put(Request request) {
        Core::ThreadLock lock(lock_);
        request_ = std::move(request);
        // One wake per waiting request.
        if (!pending_) {
            pending_ = true;
            wake_.release();
        }
    }

    // Sets the stop flag and wakes the worker; false when it was set before.
    bool stop() {
        {
            Core::ThreadLock lock(lock_);
            if (stopping_)
                return false;
            stopping_ = true;
        }
        startSignal_.release();
        wake_.release();
        return true;
    }

    // The worker's wait for the next request; false once stopping.
    bool take(Request& request) {
        bool waitForStart = true;
        for (;;) {
            {
                Core::ThreadLock lock(lock_);
                if (stopping_)
                    return false;
                if (started_)
                    waitForStart = false;
                if (!waitForStart && pending_) {
                    pending_ = false;
                    request = request_;
                    return true;
                }
            }
            (waitForStart ? startSignal_ : wake_).acquire();
        }
    }

private:
    Core::Mutex lock_;
    Core::Semaphore wake_{0};
    Core::Semaphore startSignal_{0};
    Request request_{};
    bool pending_ = false;
    bool started_ = false;
    bool stopping_ = false;
};

} // namespace Ormel::Scene
