#pragma once
// Counting semaphore, maximum count 0x7FFFFFFF.

#include <semaphore.h>

namespace Ormel::Core {

class Semaphore {
public:
    static constexpr unsigned maximumCount = 0x7FFFFFFF;

    // Throws ExceptionSystem when the count is out of range or the system
    // refuses the semaphore.
    explicit Semaphore(int initialCount = 0);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;
    virtual ~Semaphore();

    // Blocking: waits for a count and returns true. Not blocking: takes a count
    // only when one is available and tells whether it did.
    bool acquire(bool blocking = true);
    // Adds one count; throws ExceptionSystem past the maximum.
    void release();

private:
    sem_t semaphore_;
};

} // namespace Ormel::Core
