#include "Core/Threads/Semaphore.h"

#include "Core/Exception.h"

#include <cerrno>

namespace Ormel::Core {

namespace {

// Out of line so that a failure inside the destructor ends the program through
// the destructor's noexcept boundary, as an exception raised there must.
[[noreturn]] void failDestroying() {
    throw ExceptionSystem("error while destroying semaphore", "", "", 0);
}

} // namespace

Semaphore::Semaphore(int initialCount) {
    // A negative count arrives as a huge unsigned value and is refused.
    if (sem_init(&semaphore_, 0, static_cast<unsigned>(initialCount)) != 0)
        throw ExceptionSystem("error while initializing semaphore (errno=%d)", "", "", 0, errno);
}

Semaphore::~Semaphore() {
    if (sem_destroy(&semaphore_) != 0)
        failDestroying();
}

bool Semaphore::acquire(bool blocking) {
    if (blocking) {
        while (sem_wait(&semaphore_) != 0) {
            if (errno != EINTR)
                throw ExceptionSystem("semaphore wait error", "", "", 0);
        }
        return true;
    }
    while (sem_trywait(&semaphore_) != 0) {
        if (errno == EAGAIN)
            return false;
        if (errno != EINTR)
            throw ExceptionSystem("semaphore trywait error (errno=%d)", "", "", 0, errno);
    }
    return true;
}

void Semaphore::release() {
    if (sem_post(&semaphore_) != 0)
        throw ExceptionSystem("semaphore post error", "", "", 0);
}

} // namespace Ormel::Core
