#include "Core/Documentation/DocumentFiles.h"

#include "Core/Exception.h"
#include "Core/System/FileDescriptor.h"
#include "Core/System/Paths.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace Ormel::Core {

namespace {

// A file that did not exist, beside target; its name goes to `created`.
// Ordinary permissions (0666 less the umask), as any written file gets.
int createBeside(const std::string& target, std::string& created) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 32; ++attempt) {
        created = target + ".tmp" + std::to_string(static_cast<long>(::getpid())) + "." +
                  std::to_string(counter.fetch_add(1, std::memory_order_relaxed));
        const int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

void writeFileReplacing(const std::string& path, std::string_view content) {
    const std::string target = toSystemPath(path);
    std::string temporary;
    FileDescriptor file(createBeside(target, temporary));
    if (!file.valid())
        throw ExceptionFile("Invalid file path '%s'", "", "", 0, path.c_str());
    bool done = writeAll(file.get(), content);
    done = file.close() && done;
    done = done && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!done) {
        ::unlink(temporary.c_str());
        throw ExceptionFile("unable to write file %s", "", "", 0, path.c_str());
    }
}

} // namespace Ormel::Core
