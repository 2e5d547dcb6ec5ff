#pragma once
// Helpers for tests of blocking code: a watchdog that turns a deadlock into a
// clear failure, and polling for a state another thread reaches.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

namespace Ormel::Core::Testing {

// Runs `body` on its own thread. When it has not finished after `seconds`, the
// threads involved cannot be recovered: report and abort the test program.
inline void runWithWatchdog(const char* what, std::function<void()> body, int seconds = 60) {
    std::packaged_task<void()> task(std::move(body));
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    if (done.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
        std::fprintf(stderr, "DEADLOCK: %s did not finish within %d s, aborting\n", what, seconds);
        std::fflush(stderr);
        std::abort();
    }
    worker.join();
    done.get(); // rethrows what the body threw
}

// Polls `condition` until it holds or `seconds` have passed; true when it held.
inline bool waitUntil(const std::function<bool()>& condition, int seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Milliseconds since `start`.
inline long long millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace Ormel::Core::Testing
