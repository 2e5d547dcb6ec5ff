#include "Core/System/ThreadServices.h"

#include "Core/Exception.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace Ormel::Core {

namespace {

// Handed to the new thread, which owns it: it reports its kernel id back to
// the creator, then runs the entry.
struct StartBlock {
    ThreadEntry entry;
    void* argument;
    std::promise<std::uint32_t> started;
};

void* startRoutine(void* raw) {
    std::unique_ptr<StartBlock> block(static_cast<StartBlock*>(raw));
    const ThreadEntry entry = block->entry;
    void* const argument = block->argument;
    std::promise<std::uint32_t> started = std::move(block->started);
    block.reset();
    started.set_value(static_cast<std::uint32_t>(gettid()));
    const int exitCode = entry(argument);
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(exitCode));
}

int exitCodeOf(void* result) {
    if (result == PTHREAD_CANCELED)
        return 0; // a terminated thread ends with code 0
    return static_cast<int>(reinterpret_cast<std::intptr_t>(result));
}

} // namespace

ThreadHandle createThread(ThreadEntry entry, void* argument) {
    auto block = std::make_unique<StartBlock>();
    block->entry = entry;
    block->argument = argument;
    std::future<std::uint32_t> started = block->started.get_future();

    ThreadHandle handle;
    if (pthread_create(&handle.handle, nullptr, &startRoutine, block.get()) != 0)
        throw ExceptionSystem("error while creating a new thread", "", "", 0);
    block.release(); // the new thread owns it now
    handle.id = started.get();
    return handle;
}

void joinThread(const ThreadHandle& handle, int* exitCode) {
    void* result = nullptr;
    if (pthread_join(handle.handle, &result) != 0)
        throw ExceptionSystem("unable to join a thread", "", "", 0);
    if (exitCode)
        *exitCode = exitCodeOf(result);
}

void terminateThread(const ThreadHandle& handle) {
    if (pthread_cancel(handle.handle) != 0)
        throw ExceptionSystem("error while terminating thread", "", "", 0);
    if (pthread_join(handle.handle, nullptr) != 0)
        throw ExceptionSystem("error while terminating thread", "", "", 0);
}

void setThreadPriority(const ThreadHandle& handle, int kind) {
    int niceness = 0;
    switch (kind) {
    case 0:
        niceness = 0;
        break;
    case 1:
        niceness = -2;
        break;
    case 2:
        niceness = 2;
        break;
    default:
        return;
    }
    // Linux keeps a niceness per thread, addressed by its kernel id; id 0 would
    // mean the whole process.
    if (handle.id != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(handle.id), niceness);
}

void setThreadDebuggerName(const ThreadHandle& handle, const char* name) {
    constexpr std::size_t maximumLength = 15;
    char shortName[maximumLength + 1] = {};
    std::size_t length = std::strlen(name);
    if (length > maximumLength) {
        length = maximumLength;
        // Step back over continuation bytes so no character is cut in two.
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(shortName, name, length);
    pthread_setname_np(handle.handle, shortName);
}

void exitThread() {
    pthread_exit(nullptr);
}

void sleep(unsigned milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace Ormel::Core
