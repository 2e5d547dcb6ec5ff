#include "Core/System/ChildProcess.h"

#include "Core/Exception.h"
#include "Core/System/Paths.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace Ormel::Core {

namespace {

// The exit code of a child that ended, waiting through interruptions.
std::int32_t waitForChild(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            throw ExceptionSystem("Process creation failed (errno=%d)", "", "", 0, errno);
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

} // namespace

std::int32_t runProcess(const std::string& executable, const std::vector<std::string>& arguments, bool wait,
                        bool /*showWindow*/, const std::string& workingDirectory) {
    if (!fileExists(executable))
        throw ExceptionSystem("Executable %s not found", "", "", 0, executable.c_str());

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    SpawnActions actions;
    if (!workingDirectory.empty()) {
        const int result = posix_spawn_file_actions_addchdir_np(actions.get(), workingDirectory.c_str());
        if (result != 0)
            throw ExceptionSystem("Process creation failed (errno=%d)", "", "", 0, result);
    }
    pid_t child = 0;
    const int result = posix_spawn(&child, executable.c_str(), actions.get(), nullptr, argv.data(), environ);
    if (result != 0)
        throw ExceptionSystem("Process creation failed (errno=%d)", "", "", 0, result);

    if (wait)
        return waitForChild(child);
    // Nobody waits for this child: a detached reaper keeps it from lingering
    // as a zombie.
    std::thread([child] {
        try {
            waitForChild(child);
        } catch (const Exception&) {
        }
    }).detach();
    return 0;
}

} // namespace Ormel::Core
