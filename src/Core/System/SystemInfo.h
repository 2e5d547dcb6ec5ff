#pragma once
// Questions about the machine and the process, the environment, the session
// and UUID identifiers, and a short text shown to the user. Thread naming is
// with the other thread services (ThreadServices.h).

#include <cstdint>
#include <string>

namespace Ormel::Core {

// The virtual memory still available to the process, in bytes. The optional
// outputs receive the process's total virtual memory (its address-space limit,
// else the size of the user address space), the physical memory available to
// new work (MemAvailable of /proc/meminfo) and the total physical memory.
// Throws ExceptionCore "unable to get memory information (error=%d)".
uint64_t getMemoryInfo(uint64_t* totalVirtual = nullptr, uint64_t* availablePhysical = nullptr,
                       uint64_t* totalPhysical = nullptr);

// The processors this process may run on (its affinity mask), at least 1;
// computed on the first call and kept.
uint32_t getProcessorCount();

// The memory page size in bytes.
uint32_t getPageSize();

// The full path of the running program. Throws ExceptionSystem
// "unable get program path".
std::string getProgramPath();

// The account name of the effective user (at most 256 characters); empty
// when it cannot be found.
std::string getUserName();

// The variable's value; empty when it is unset.
std::string getEnv(const std::string& name);

// Sets the variable for this process and the processes it starts; an empty
// value removes it. Throws ExceptionSystem
// "unable to set environment variable %s" for an invalid name.
void setEnv(const std::string& name, const std::string& value);

// A new session id: 64 lower-case letters drawn uniformly from the system's
// random source. Throws ExceptionSystem "unable to get random bytes (error=%d)".
std::string generateSessionId();

// A new random (version 4) UUID as 36 lower-case characters, 8-4-4-4-12 hex
// digits. Throws as generateSessionId.
std::string generateUuid();

// Starts the network layer: POSIX sockets need no start, so this does nothing.
void initNetwork();

// Shows a short text to the user: through the console when it is interactive,
// else as an INFO message followed by a line end.
void printUserMessage(const std::string& text);

} // namespace Ormel::Core
