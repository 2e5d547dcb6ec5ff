#include "Core/System/SystemInfo.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sched.h>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/Threads/Mutex.h"
#include "Core/Logging/Questions.h"

namespace Ormel::Core {

namespace {

// Size of the user part of the address space when no limit is set: 47 bits
// with four-level page tables on x86-64, 48 bits on the other 64-bit targets.
#if defined(__x86_64__)
constexpr uint64_t userAddressSpace = uint64_t(1) << 47;
#else
constexpr uint64_t userAddressSpace = uint64_t(1) << 48;
#endif

// getenv and setenv are not safe against each other; the engine's own calls
// take this lock.
Mutex& environmentMutex() {
    static Mutex mutex;
    return mutex;
}

bool readUnsigned(std::string_view text, uint64_t& value) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr != text.data();
}

// The kB values of MemTotal and MemAvailable, in bytes.
void readMemInfo(uint64_t& total, uint64_t& available) {
    FILE* stream = std::fopen("/proc/meminfo", "r");
    if (stream == nullptr)
        throw ExceptionCore("unable to get memory information (error=%d)", "", "", 0, errno);
    bool haveTotal = false;
    bool haveAvailable = false;
    char line[256];
    while (std::fgets(line, sizeof line, stream) != nullptr) {
        const std::string_view text(line);
        uint64_t kilobytes = 0;
        if (text.starts_with("MemTotal:") && readUnsigned(text.substr(9), kilobytes)) {
            total = kilobytes * 1024;
            haveTotal = true;
        } else if (text.starts_with("MemAvailable:") && readUnsigned(text.substr(13), kilobytes)) {
            available = kilobytes * 1024;
            haveAvailable = true;
        }
    }
    std::fclose(stream);
    if (!haveTotal || !haveAvailable)
        throw ExceptionCore("unable to get memory information (error=%d)", "", "", 0, ENODATA);
}

// Bytes of address space the process has mapped (first field of statm, pages).
uint64_t readVirtualSize() {
    FILE* stream = std::fopen("/proc/self/statm", "r");
    if (stream == nullptr)
        throw ExceptionCore("unable to get memory information (error=%d)", "", "", 0, errno);
    char line[256];
    const bool read = std::fgets(line, sizeof line, stream) != nullptr;
    std::fclose(stream);
    uint64_t pages = 0;
    if (!read || !readUnsigned(line, pages))
        throw ExceptionCore("unable to get memory information (error=%d)", "", "", 0, ENODATA);
    return pages * getPageSize();
}

uint32_t countProcessors() {
    // The affinity mask may be larger than cpu_set_t on machines with many
    // processors: grow it until the kernel accepts its size.
    for (int processors = CPU_SETSIZE; processors <= (1 << 20); processors *= 2) {
        cpu_set_t* set = CPU_ALLOC(processors);
        if (set == nullptr)
            break;
        const size_t size = CPU_ALLOC_SIZE(processors);
        CPU_ZERO_S(size, set);
        if (sched_getaffinity(0, size, set) == 0) {
            const int count = CPU_COUNT_S(size, set);
            CPU_FREE(set);
            return count > 0 ? static_cast<uint32_t>(count) : 1;
        }
        CPU_FREE(set);
        if (errno != EINVAL)
            break;
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<uint32_t>(online) : 1;
}

} // namespace

uint64_t getMemoryInfo(uint64_t* totalVirtual, uint64_t* availablePhysical, uint64_t* totalPhysical) {
    uint64_t physicalTotal = 0;
    uint64_t physicalAvailable = 0;
    readMemInfo(physicalTotal, physicalAvailable);

    uint64_t virtualTotal = userAddressSpace;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < virtualTotal)
        virtualTotal = limit.rlim_cur;
    const uint64_t used = readVirtualSize();

    if (totalVirtual != nullptr)
        *totalVirtual = virtualTotal;
    if (availablePhysical != nullptr)
        *availablePhysical = physicalAvailable;
    if (totalPhysical != nullptr)
        *totalPhysical = physicalTotal;
    return used < virtualTotal ? virtualTotal - used : 0;
}

uint32_t getProcessorCount() {
    static const uint32_t count = countProcessors();
    return count;
}

uint32_t getPageSize() {
    const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<uint32_t>(size) : 4096;
}

std::string getProgramPath() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            throw ExceptionSystem("unable get program path", "", "", 0);
        if (static_cast<size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

std::string getUserName() {
    static constexpr size_t maximumLength = 256;
    std::string name;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    int error;
    while ((error = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (size_t(1) << 24))
        buffer.resize(buffer.size() * 2);
    if (error == 0 && found != nullptr && found->pw_name != nullptr)
        name = found->pw_name;
    else
        name = getEnv("USER"); // an account without an entry in the user database
    if (name.size() > maximumLength)
        name.resize(maximumLength);
    return name;
}

std::string getEnv(const std::string& name) {
    ThreadLock lock(environmentMutex());
    const char* value = std::getenv(name.c_str());
    return value == nullptr ? std::string() : std::string(value);
}

void setEnv(const std::string& name, const std::string& value) {
    ThreadLock lock(environmentMutex());
    const bool done =
        name.empty() || name.find('=') != std::string::npos
            ? false
            : (value.empty() ? ::unsetenv(name.c_str()) : ::setenv(name.c_str(), value.c_str(), 1)) == 0;
    if (!done)
        throw ExceptionSystem("unable to set environment variable %s", "", "", 0, name.c_str());
}

void initNetwork() {}

void printUserMessage(const std::string& text) {
    Console& console = getConsole();
    if (console.isInteractive())
        console.printText(text);
    else
        printInfo("%s\n", text.c_str());
}

} // namespace Ormel::Core
